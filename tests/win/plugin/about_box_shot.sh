#!/bin/bash
# The About box on the test display: screenshot while it is open, a check that
# the picture is drawn, then the probe closes it with a mouse click.
# Usage: about_box_shot.sh ABOUT_BOX_PROBE_EXE SCREENSHOT_PNG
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
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
if [ ! -e "$work/ready" ]; then
    echo "About box never came up"; cat "$work/log"; kill $pid 2>/dev/null; exit 1
fi

import -window root "$shot" || { echo "screenshot failed"; touch "$work/done"; wait $pid; exit 1; }
touch "$work/done"
wait $pid
status=$?
cat "$work/log"
[ $status -eq 0 ] || { echo "about_box_probe failed ($status)"; exit 1; }

# The box sits centred on the screen; its picture is a pale blue.
read -r w h < <(identify -format '%w %h' "$shot")
pixel=$(convert "$shot" -format "%[fx:int(255*p{$((w/2)),$((h/2 - 40))}.r)] %[fx:int(255*p{$((w/2)),$((h/2 - 40))}.b)]" info:)
read -r red blue <<<"$pixel"
if [ "$blue" -le 100 ] || [ "$blue" -le "$red" ]; then
    echo "the About picture is not at the centre of $shot (red $red, blue $blue)"
    exit 1
fi
echo "screenshot $shot shows the About box"
