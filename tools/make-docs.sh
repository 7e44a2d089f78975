#!/bin/bash
# Renders the README's pictures into docs/ with the real 32-bit filter module,
# run by psrun under Wine, so that what the pictures show is what the filter
# does, and photographs the filter dialog and Stillroom under Wine:
#   docs/styles.jpg              the nine styles at the dialog's default settings
#   docs/soft-focus-radius.jpg   Soft Focus at four softness values
#   docs/filter-dialog.jpg       the filter dialog on a photo
#   docs/stillroom.jpg           Stillroom's main window with a photo open
# Usage: tools/make-docs.sh [DIST_DIR [BUILD_DIR]]
#   DIST_DIR   psrun.exe and the module (default dist/, filled by `make dist`)
#   BUILD_DIR  the win32 tree holding the screenshot programs preview_shot
#              and editor_stillroom_shots (default build/win32)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# The screenshots come from a display of our own, never the user's screen
# (whose whole root window would be photographed).
if [ -z "${MAKE_DOCS_OWN_DISPLAY:-}" ]; then
    MAKE_DOCS_OWN_DISPLAY=1 exec env -u DISPLAY "$root/tools/with-display.sh" "$0" "$@"
fi
dist=$(cd "${1:-$root/dist}" && pwd)
build=$(cd "${2:-$root/build/win32}" && pwd)
docs="$root/docs"
photos="$root/photos"
photo="$photos/astronaut.png"
psrun="$dist/psrun.exe"
module="$dist/cv-velutine2.8bf"
dialog_shot="$build/tests/win/preview/preview_shot.exe"
stillroom_shots="$build/tests/win/editor/editor_stillroom_shots.exe"
for f in "$psrun" "$module"; do
    [ -f "$f" ] || { echo "make-docs: missing $f (run make dist first)" >&2; exit 1; }
done
for f in "$dialog_shot" "$stillroom_shots"; do
    [ -f "$f" ] || { echo "make-docs: missing $f (build the win32 targets preview_shot and editor_stillroom_shots)" >&2; exit 1; }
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
# The same photo cut out as a soft-edged oval: Normal Blur and Alpha Blur
# differ only in how they treat transparency, so the styles are shown on a
# picture that has some, laid over a checkerboard where it is transparent.
convert -size "${tile}x${tile}" xc:black -fill white \
    -draw "ellipse $((tile / 2)),$((tile / 2)) $((tile * 39 / 100)),$((tile * 45 / 100)) 0,360" \
    -blur 0x2 "$work/mask.png"
convert "$work/photo.png" "$work/mask.png" -alpha off -compose CopyOpacity -composite "$work/cut-out.png"
convert -size "${tile}x${tile}" pattern:checkerboard "$work/checkerboard.png"
on_checkerboard() {  # IN OUT
    convert "$work/checkerboard.png" "$1" -compose Over -composite "$2"
}

# Controls of the filter: 0 softness (radius), 1 strength (opacity),
# 2 style, 3 luminosity weighting.
soften() {  # IN OUT STYLE RADIUS [PSRUN-OPTION...]
    local in=$1 out=$2 style=$3 radius=$4
    shift 4
    # psrun's progress stays quiet; its message shows when it fails
    if ! "$root/tools/wine-run.sh" "$psrun" --plugin "Z:$module" "$@" \
        --set 0="$radius" --set 1=100 --set 2="$style" --set 3=0 \
        "Z:$in" "Z:$out" 2>"$work/psrun.log"; then
        tr '\r' '\n' <"$work/psrun.log" | grep -v 'filtering' >&2
        return 1
    fi
}

styles=("Normal Blur" "Alpha Blur" "Sketched" "Glow" "Moody" "Misty" "Soft Focus" "Vibrant Color" "Over Exposed")
soft_focus=6
label_style=(-font DejaVu-Sans -pointsize 13 -background white -fill black)

# Lays the labelled tiles out and writes the heading lines above them.
lay_out() {  # OUT COLUMNS HEADING TILE-ARGS...
    local out=$1 columns=$2 heading=$3
    local lines=$(($(printf '%s\n' "$heading" | wc -l)))
    shift 3
    montage "${label_style[@]}" "$@" -tile "${columns}x" -geometry +6+6 "$work/layout.png"
    convert "$work/layout.png" "${label_style[@]}" -pointsize 16 -gravity north \
        -splice 0x$((10 + 20 * lines)) -annotate +0+8 "$heading" -quality 85 "$out"
}

on_checkerboard "$work/cut-out.png" "$work/original.png"
sheet=(-label "Original" "$work/original.png")
for i in "${!styles[@]}"; do
    soften "$work/cut-out.png" "$work/style$i.png" "$i" 20 --alpha
    on_checkerboard "$work/style$i.png" "$work/tile$i.png"
    sheet+=(-label "${styles[$i]}" "$work/tile$i.png")
done
lay_out "$docs/styles.jpg" 5 "The nine styles at Softness 20, Strength 100, Luminosity off
on a photo with a transparent surround (shown as a checkerboard)" "${sheet[@]}"

strip=()
for radius in 5 20 100 500; do
    soften "$work/photo.png" "$work/radius$radius.png" "$soft_focus" "$radius"
    strip+=(-label "Softness $radius" "$work/radius$radius.png")
done
lay_out "$docs/soft-focus-radius.jpg" 4 "Soft Focus at four Softness values, Strength 100" "${strip[@]}"

# The screenshots are taken in a Wine virtual desktop, which draws the
# window frames. JPEG at full chroma keeps the text crisp and the files small.
screenshot_jpeg=(-sampling-factor 1x1 -quality 90)

# The dialog on coffee.png enlarged, at the zoom that fits it into the pane
# (list position 7); cut out of the plain desktop around it.
SHOT_DESKTOP=docs,1280x1024 PREVIEW_ZOOM_POSITION=7 \
    "$root/tools/screenshot-while-open.sh" "$dialog_shot" "$work/dialog-desktop.png" >"$work/dialog.log" ||
    { cat "$work/dialog.log" >&2; exit 1; }
convert "$work/dialog-desktop.png" -trim +repage "${screenshot_jpeg[@]}" "$docs/filter-dialog.jpg"

# Stillroom fills its 1024 x 768 desktop at the root window's top left.
SHOTS=stillroom "$root/tests/win/editor/window_shots.sh" "$stillroom_shots" "$photos/chelsea.png" "$work"
convert "$work/editor_stillroom.png" -crop 1024x768+0+0 +repage "${screenshot_jpeg[@]}" "$docs/stillroom.jpg"

ls -l "$docs"
