#!/bin/bash
# Proves the display path: a window opened under Wine on the test display
# shows up in a screenshot taken with ImageMagick's import.
# Usage: gui_smoke.sh GUI_SMOKE_EXE SCREENSHOT_PNG
set -u
exe="$1" shot="$2"
"$(dirname "$0")/../../tools/screenshot-while-open.sh" "$exe" "$shot" || exit 1

pixel=$(convert "$shot" -format '%[fx:int(255*p{250,200}.r)],%[fx:int(255*p{250,200}.g)],%[fx:int(255*p{250,200}.b)]' info:)
if [ "$pixel" != "255,0,255" ]; then
    echo "window's colour not seen in the screenshot at (250,200): $pixel"
    exit 1
fi
echo "screenshot $shot shows the window"
