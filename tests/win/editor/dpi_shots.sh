#!/bin/bash
# Stillroom with a photo and the filter's dialog over it at 96, 144 and 192
# DPI (Wine's LogPixels), one PNG each in OUT_DIR, and at each DPI the
# dialog's texts measured against their controls and its size against the
# work area of a screen of that DPI (filter_dialog_fit_probe); with an
# About box probe, the filter's About box at each DPI too.
# The DPI is set in a Wine prefix of this script's own, since the tree's
# prefix must stay at 96 for every other test, and the pictures are taken on
# an X display of its own, large enough for a desktop at 200 %.
# Usage: dpi_shots.sh SHOTS_PROGRAM PROBE_PROGRAM IMAGE OUT_DIR [ABOUT_PROBE]
set -u
# a screen large enough for a virtual desktop at 200 %
if [ -z "${DPI_SHOTS_DISPLAY:-}" ]; then
    DPI_SHOTS_DISPLAY=1 XVFB_SCREEN=3840x2160x24 exec "$(dirname "$0")/../../../tools/with-display.sh" "$0" "$@"
fi
shots="$1" probe="$2" image="$3" out="$4" about="${5:-}"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
mkdir -p "$out"

cleanup() {
    WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
wineboot -i >/dev/null 2>&1
wineserver -w

status=0
# DPI, the virtual desktop the pictures show, the work area the dialog must fit
for setting in "96 1280x800 1920 1080" "144 1920x1080 1920 1080" "192 2560x1440 3840 2160"; do
    read -r dpi desktop area_width area_height <<<"$setting"
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    wineserver -w  # a new server reads the DPI afresh

    DESKTOP=$desktop SHOTS="stillroom stillroom_filter_dialog" "$here/window_shots.sh" "$shots" "$image" "$work/shots" ||
        status=1
    for name in stillroom stillroom_filter_dialog; do
        [ -f "$work/shots/editor_$name.png" ] && mv "$work/shots/editor_$name.png" "$out/editor_${name}_${dpi}dpi.png"
    done
    wineserver -w

    FIT_WORK_AREA="$area_width $area_height" "$here/../../../tools/screenshot-while-open.sh" "$probe" \
        "$work/probe.png" >"$work/probe.log" 2>&1 || status=1
    tr -d '\r' <"$work/probe.log"
    wineserver -w

    if [ -n "$about" ]; then
        SHOT_DESKTOP=aboutshots,$desktop "$here/../../../tools/screenshot-while-open.sh" "$about" "$work/about.png" &&
            convert "$work/about.png" -crop "$desktop+0+0" +repage "$out/about_box_${dpi}dpi.png" || status=1
        wineserver -w
    fi
done
exit $status
