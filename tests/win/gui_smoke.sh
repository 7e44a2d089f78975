#!/bin/bash
# Proves the display path: a window opened under Wine on the test display
# shows up in a screenshot taken with ImageMagick's import.
# Usage: gui_smoke.sh GUI_SMOKE_EXE SCREENSHOT_PNG
set -u
exe="$1" shot="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEDEBUG=-all

# Wine's own processes outlive ours: keep them off our output.
wine "$exe" "$(winepath -w "$work/ready")" "$(winepath -w "$work/done")" \
    >"$work/log" 2>&1 </dev/null &
pid=$!
for _ in $(seq 1 300); do
    [ -e "$work/ready" ] && break
    kill -0 $pid 2>/dev/null || { echo "gui_smoke.exe ended early"; exit 1; }
    sleep 0.1
done
[ -e "$work/ready" ] || { echo "window never came up"; kill $pid; exit 1; }
sleep 0.5  # let Wine hand the painted window to the X server

import -window root "$shot" || { echo "screenshot failed"; touch "$work/done"; exit 1; }
touch "$work/done"
wait $pid || { echo "gui_smoke.exe failed"; exit 1; }

pixel=$(convert "$shot" -format '%[fx:int(255*p{250,200}.r)],%[fx:int(255*p{250,200}.g)],%[fx:int(255*p{250,200}.b)]' info:)
if [ "$pixel" != "255,0,255" ]; then
    echo "window's colour not seen in the screenshot at (250,200): $pixel"
    exit 1
fi
echo "screenshot $shot shows the window"
