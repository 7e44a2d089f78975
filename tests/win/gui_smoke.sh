#!/bin/bash
# Proves the display path: a window opened under Wine on the test display
# shows up in a screenshot taken with ImageMagick's import.
# Usage: gui_smoke.sh GUI_SMOKE_EXE SCREENSHOT_PNG
#        gui_smoke.sh --shows-window SCREENSHOT_PNG (the check alone)
set -u
pixel_of() {
    convert "$1" -format '%[fx:int(255*p{250,200}.r)],%[fx:int(255*p{250,200}.g)],%[fx:int(255*p{250,200}.b)]' info:
}
if [ "$1" = --shows-window ]; then
    [ "$(pixel_of "$2")" = "255,0,255" ]
    exit
fi
exe="$1" shot="$2"
SHOT_UNTIL="$0 --shows-window" "$(dirname "$0")/../../tools/screenshot-while-open.sh" "$exe" "$shot" || exit 1

pixel=$(pixel_of "$shot")
if [ "$pixel" != "255,0,255" ]; then
    echo "window's colour not seen in the screenshot at (250,200): $pixel"
    exit 1
fi
echo "screenshot $shot shows the window"
