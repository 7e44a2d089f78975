#!/bin/bash
# Renders the README's pictures into docs/ with the real 32-bit filter module,
# run by psrun under Wine, so that what the pictures show is what the filter
# does:
#   docs/styles.jpg        the nine styles at the dialog's default settings
#   docs/soft-focus-radius.jpg   Soft Focus at four softness values
# Usage: tools/make-docs.sh [DIST_DIR]   (default dist/, filled by `make dist`)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "${1:-$root/dist}" && pwd)
docs="$root/docs"
# The test photos sit beside the clone; VEL_TESTDATA points elsewhere.
photo="${VEL_TESTDATA:-$root/../shared/testdata}/astronaut.png"
psrun="$dist/psrun.exe"
module="$dist/cv-velutine2.8bf"
for f in "$psrun" "$module"; do
    [ -f "$f" ] || { echo "make-docs: missing $f (run make dist first)" >&2; exit 1; }
done
[ -f "$photo" ] || { echo "make-docs: missing the test photo $photo" >&2; exit 1; }

export WINEPREFIX="${WINEPREFIX:-$root/build/win32/wineprefix}"
"$root/tools/ensure-wineprefix.sh" "$WINEPREFIX" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$docs"

# Small tiles keep the committed pictures small; the blur is scaled with
# the image, so the softness values read as they would on a photo this size.
tile=200
convert "$photo" -resize "${tile}x${tile}" "$work/photo.png"

# Controls of the filter: 0 softness (radius), 1 strength (opacity),
# 2 style, 3 luminosity weighting.
soften() {  # OUT STYLE RADIUS
    # psrun's progress stays quiet; its message shows when it fails
    if ! "$root/tools/wine-run.sh" "$psrun" --plugin "Z:$module" \
        --set 0="$3" --set 1=100 --set 2="$2" --set 3=0 \
        "Z:$work/photo.png" "Z:$1" 2>"$work/psrun.log"; then
        tr '\r' '\n' <"$work/psrun.log" | grep -v 'filtering' >&2
        return 1
    fi
}

styles=("Normal Blur" "Alpha Blur" "Sketched" "Glow" "Moody" "Misty" "Soft Focus" "Vibrant Color" "Over Exposed")
soft_focus=6
label_style=(-font DejaVu-Sans -pointsize 13 -background white -fill black)

# Lays the labelled tiles out and writes one heading line above them.
lay_out() {  # OUT COLUMNS HEADING TILE-ARGS...
    local out=$1 columns=$2 heading=$3
    shift 3
    montage "${label_style[@]}" "$@" -tile "${columns}x" -geometry +6+6 "$work/layout.png"
    convert "$work/layout.png" "${label_style[@]}" -pointsize 16 -gravity north -splice 0x30 \
        -annotate +0+8 "$heading" -quality 85 "$out"
}

sheet=()
for i in "${!styles[@]}"; do
    soften "$work/style$i.png" "$i" 20
    sheet+=(-label "${styles[$i]}" "$work/style$i.png")
done
lay_out "$docs/styles.jpg" 3 "The nine styles: Softness 20, Strength 100, Luminosity off" "${sheet[@]}"

strip=()
for radius in 5 20 100 500; do
    soften "$work/radius$radius.png" "$soft_focus" "$radius"
    strip+=(-label "Softness $radius" "$work/radius$radius.png")
done
lay_out "$docs/soft-focus-radius.jpg" 4 "Soft Focus at four Softness values, Strength 100" "${strip[@]}"

# ---------------------------------------------------------------------------
# SCREENSHOTS: the filter dialog and the editor's main window go here, once
# both programs can show them. Take them under Xvfb inside a Wine virtual
# desktop (so windows have frames) and write them into $docs beside the
# pictures above, e.g. docs/filter-dialog.png and docs/stillroom.png.
# ---------------------------------------------------------------------------

ls -l "$docs"
