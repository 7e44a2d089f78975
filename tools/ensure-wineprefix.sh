#!/bin/sh
# Creates the Wine prefix of a build tree once; later runs reuse it. Then
# starts its server and services for the test run, detached from our output.
# Usage: ensure-wineprefix.sh PREFIX_DIR
set -eu
prefix="$1"
export WINEPREFIX="$prefix" WINEDEBUG=-all
# No Mono or Gecko: nothing we test needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree=;mshtml="
if [ ! -f "$prefix/.vel-ready" ]; then
    rm -rf "$prefix"
    mkdir -p "$(dirname "$prefix")"
    wineboot -i >/dev/null 2>&1 </dev/null
    wineserver -w
    touch "$prefix/.vel-ready"
fi
# Keep the server and services up between test programs, so each Wine start
# is quick; they end a minute after the last program.
wineserver -p60 >/dev/null 2>&1 </dev/null || true
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
echo "wine prefix ready: $prefix"
