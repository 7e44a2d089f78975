#!/bin/bash
# The first and the fifth opening of the effect's dialog in one host process,
# photographed in a Wine virtual desktop.
# Usage: session_shots.sh SESSION_SHOTS_EXE FIRST_PNG FIFTH_PNG
set -u
exe="$1" first="$2" fifth="$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEDEBUG="${WINEDEBUG:--all}"
w() { winepath -w "$work/$1"; }
wine explorer /desktop=session,1280x1024 "$exe" "$(w ready1)" "$(w done1)" "$(w ready5)" "$(w done5)" \
    >"$work/log" 2>&1 </dev/null &
pid=$!
for shot in 1:"$first" 5:"$fifth"; do
    n=${shot%%:*} png=${shot#*:}
    for _ in $(seq 1 600); do
        [ -e "$work/ready$n" ] && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -e "$work/ready$n" ]; then
        echo "opening $n never came up"
        cat "$work/log"
        kill $pid 2>/dev/null
        exit 1
    fi
    sleep 0.5  # let Wine hand the painted window to the X server
    import -window root "$png" || { echo "screenshot $png failed"; exit 1; }
    touch "$work/done$n"
done
wait $pid
status=$?
cat "$work/log"
[ $status -eq 0 ] || { echo "$(basename "$exe") failed ($status)"; exit 1; }
echo "screenshots $first and $fifth"
