#!/bin/bash
# Runs a command with an X display for Wine's windows: the caller's display
# when it has one, else one Xvfb server started here for the whole command.
# With XVFB_SCREEN=WIDTHxHEIGHTxDEPTH the command always gets a server of
# its own with a screen of that size.
# Usage: with-display.sh COMMAND [ARG...]
set -u
if [ -z "${XVFB_SCREEN:-}" ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec "$@"
fi
# The server picks a free display number itself and writes it once it is
# listening, so two copies started at the same moment never share one.
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null; rm -f "$number_file"' EXIT
for _ in $(seq 1 100); do
    [ -s "$number_file" ] && break
    sleep 0.1
done
n=$(tr -dc 0-9 <"$number_file")
[ -n "$n" ] || { echo "with-display.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$n"
"$@"
