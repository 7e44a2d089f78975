#!/bin/sh
# Creates the Wine prefix of a build tree once; later runs reuse it. Then
# starts its server and services for the test run, detached from our output.
# Usage: ensure-wineprefix.sh PREFIX_DIR
set -eu
prefix="$1"
export WINEPREFIX="$prefix" WINEDEBUG=-all
# No Mono or Gecko: nothing we test needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree=;mshtml="

# Bump when the settings below change, so existing prefixes take them up.
settings_version=2

if [ ! -f "$prefix/.vel-ready" ]; then
    rm -rf "$prefix"
    mkdir -p "$(dirname "$prefix")"
    wineboot -i >/dev/null 2>&1 </dev/null
    wineserver -w
    touch "$prefix/.vel-ready"
fi
if [ "$(cat "$prefix/.vel-ready")" != "$settings_version" ]; then
    # Under Xvfb there is no window manager; Wine then waits about two
    # seconds for one whenever a window closes. Windows it draws itself
    # don't wait.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
    wineserver -w
    echo "$settings_version" >"$prefix/.vel-ready"
fi
# A server still up from a run on another display would open every window
# there; start afresh when the display changed.
if [ "$(cat "$prefix/.vel-display" 2>/dev/null)" != "${DISPLAY:-}" ]; then
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    echo "${DISPLAY:-}" >"$prefix/.vel-display"
fi
# Keep the server and services up between test programs, so each Wine start
# is quick; they end a minute after the last program.
wineserver -p60 >/dev/null 2>&1 </dev/null || true
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
echo "wine prefix ready: $prefix"
