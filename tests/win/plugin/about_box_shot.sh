#!/bin/bash
# The About box on the test display: screenshot while it is open, a check that
# the picture is drawn, then the probe closes it with a mouse click.
# Usage: about_box_shot.sh ABOUT_BOX_PROBE_EXE SCREENSHOT_PNG
#        about_box_shot.sh --shows-box SCREENSHOT_PNG (the check alone)
set -u
# The box sits centred on the screen; its picture is a pale blue.
shows_box() {
    local w h
    read -r w h < <(identify -format '%w %h' "$1")
    read -r red blue < <(convert "$1" -format "%[fx:int(255*p{$((w/2)),$((h/2 - 40))}.r)] %[fx:int(255*p{$((w/2)),$((h/2 - 40))}.b)]" info:)
    [ "$blue" -gt 100 ] && [ "$blue" -gt "$red" ]
}
if [ "$1" = --shows-box ]; then
    shows_box "$2"
    exit
fi
exe="$1" shot="$2"
SHOT_UNTIL="$0 --shows-box" "$(dirname "$0")/../../../tools/screenshot-while-open.sh" "$exe" "$shot" || exit 1

if ! shows_box "$shot"; then
    echo "the About picture is not at the centre of $shot (red $red, blue $blue)"
    exit 1
fi
echo "screenshot $shot shows the About box"
