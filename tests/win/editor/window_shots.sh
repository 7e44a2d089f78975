#!/bin/bash
# Screenshots of the editor's document window and dialogs in a Wine virtual
# desktop (which draws frames and captions), one PNG per window.
# Usage: window_shots.sh PROGRAM IMAGE OUT_DIR
set -u
exe="$1" image="$2" out="$3"
export WINEDEBUG="${WINEDEBUG:--all}"
mkdir -p "$out"
[ -f "$exe" ] || { echo "no $exe"; exit 1; }
status=0
for what in ${SHOTS:-document resize update about progress}; do
    work=$(mktemp -d)
    wine explorer /desktop=editorshots,1024x768 "$exe" "$what" "$(winepath -w "$image")" \
        "$(winepath -w "$work/ready")" "$(winepath -w "$work/done")" >"$work/log" 2>&1 </dev/null &
    pid=$!
    for _ in $(seq 1 300); do
        [ -e "$work/ready" ] && break
        sleep 0.1
    done
    if [ -e "$work/ready" ]; then
        sleep 0.5
        import -window root "$out/editor_$what.png" || status=1
    else
        echo "$what: the window never came up"
        cat "$work/log"
        kill $pid 2>/dev/null
        status=1
    fi
    touch "$work/done"
    wait $pid
    [ -n "${SHOW_LOG:-}" ] && cat "$work/log"
    rm -rf "$work"
done
exit $status
