#!/bin/bash
# Screenshot of a Windows program's window under Wine, on the current display.
# The program is started as `PROGRAM READY_FILE DONE_FILE`: it creates
# READY_FILE once its window is painted, and ends after DONE_FILE appears
# (which this script creates once the screenshot is taken).
# Usage: screenshot-while-open.sh PROGRAM SCREENSHOT_PNG
# With SHOT_DESKTOP=NAME,WIDTHxHEIGHT the program runs in a Wine virtual
# desktop of that size, which draws window frames and captions.
# With SHOT_UNTIL=COMMAND the screenshot is taken again until `COMMAND SHOT`
# succeeds (for half a minute at most): Wine hands a painted window to the X
# server in its own time, and the caller knows what it should show.
# Exits non-zero when the window never came up, the screenshot failed or the
# program failed; the program's output is printed.
set -u
exe="$1" shot="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEDEBUG="${WINEDEBUG:--all}"

# Wine's own processes outlive ours: keep them off our output.
launcher=()
[ -n "${SHOT_DESKTOP:-}" ] && launcher=(explorer "/desktop=$SHOT_DESKTOP")
wine "${launcher[@]}" "$exe" "$(winepath -w "$work/ready")" "$(winepath -w "$work/done")" \
    >"$work/log" 2>&1 </dev/null &
pid=$!
for _ in $(seq 1 300); do
    [ -e "$work/ready" ] && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
if [ ! -e "$work/ready" ]; then
    echo "$(basename "$exe"): the window never came up"
    cat "$work/log"
    kill $pid 2>/dev/null
    exit 1
fi
if [ -n "${SHOT_UNTIL:-}" ]; then
    for _ in $(seq 1 150); do
        import -window root "$shot"
        shot_status=$?
        [ $shot_status -eq 0 ] && $SHOT_UNTIL "$shot" >/dev/null 2>&1 && break
        sleep 0.2
    done
else
    sleep 0.5  # let Wine hand the painted window to the X server
    import -window root "$shot"
    shot_status=$?
fi
touch "$work/done"
wait $pid
status=$?
cat "$work/log"
[ $shot_status -eq 0 ] || { echo "screenshot failed"; exit 1; }
[ $status -eq 0 ] || { echo "$(basename "$exe") failed ($status)"; exit 1; }
exit 0
