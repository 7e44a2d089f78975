#!/bin/bash
# The About box on the test display: screenshot while it is open, a check that
# the picture is drawn, then the probe closes it with a mouse click.
# Usage: about_box_shot.sh ABOUT_BOX_PROBE_EXE SCREENSHOT_PNG
set -u
exe="$1" shot="$2"
"$(dirname "$0")/../../../tools/screenshot-while-open.sh" "$exe" "$shot" || exit 1

# The box sits centred on the screen; its picture is a pale blue.
read -r w h < <(identify -format '%w %h' "$shot")
pixel=$(convert "$shot" -format "%[fx:int(255*p{$((w/2)),$((h/2 - 40))}.r)] %[fx:int(255*p{$((w/2)),$((h/2 - 40))}.b)]" info:)
read -r red blue <<<"$pixel"
if [ "$blue" -le 100 ] || [ "$blue" -le "$red" ]; then
    echo "the About picture is not at the centre of $shot (red $red, blue $blue)"
    exit 1
fi
echo "screenshot $shot shows the About box"
