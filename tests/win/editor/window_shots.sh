#!/bin/bash
# Screenshots of the editor's document window and dialogs in a Wine virtual
# desktop (which draws frames and captions), one PNG per window.
# Usage: window_shots.sh PROGRAM IMAGE OUT_DIR
# SHOTS names the states to take (PROGRAM's first argument), one
# editor_NAME.png each; the pictures hold the virtual desktop only, of the
# size DESKTOP gives (1024x768 when unset).
set -u
exe="$1" image="$2" out="$3"
desktop="${DESKTOP:-1024x768}"
export WINEDEBUG="${WINEDEBUG:--all}"
mkdir -p "$out"
# Wine draws the caption buttons with the Marlett font; unless the prefix
# holds it they come out as the letters "0 1 2 r".
fonts="${WINEPREFIX:-$HOME/.wine}/drive_c/windows/Fonts"
for marlett in /usr/share/wine/fonts/marlett.ttf /usr/lib/wine/fonts/marlett.ttf; do
    if [ -f "$marlett" ] && [ -d "$fonts" ] && [ ! -f "$fonts/marlett.ttf" ]; then
        cp "$marlett" "$fonts/"
        break
    fi
done
[ -f "$exe" ] || { echo "no $exe"; exit 1; }
status=0
for what in ${SHOTS:-document resize update about progress}; do
    work=$(mktemp -d)
    wine explorer /desktop=editorshots,"$desktop" "$exe" "$what" "$(winepath -w "$image")" \
        "$(winepath -w "$work/ready")" "$(winepath -w "$work/done")" >"$work/log" 2>&1 </dev/null &
    pid=$!
    for _ in $(seq 1 300); do
        [ -e "$work/ready" ] && break
        kill -0 $pid 2>/dev/null || break  # it gave up
        sleep 0.1
    done
    if [ -e "$work/ready" ]; then
        sleep 0.5
        import -window root -crop "$desktop+0+0" +repage "$out/editor_$what.png" || status=1
    else
        echo "$what: the window never came up"
        cat "$work/log"
        kill $pid 2>/dev/null
        status=1
    fi
    touch "$work/done"
    # The virtual desktop ends with the last program on it; a program that
    # stays (a crash dialog, say) must not hold the run up for ever.
    for _ in $(seq 1 600); do
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 $pid 2>/dev/null; then
        echo "$what: the program did not end"
        cat "$work/log"
        kill $pid 2>/dev/null
        status=1
    fi
    wait $pid || { echo "$what: the program failed"; cat "$work/log"; status=1; }
    [ -n "${SHOW_LOG:-}" ] && cat "$work/log"
    rm -rf "$work"
done
exit $status
