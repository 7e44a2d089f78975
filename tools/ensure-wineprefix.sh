#!/bin/sh
# Creates the Wine prefix of a build tree once; later runs reuse it. Then
# starts its server and services afresh, detached from our output.
# Usage: ensure-wineprefix.sh PREFIX_DIR [forever]
# The server stays up a minute after the last program, or with `forever`
# until stop-wineprefix.sh stops it (the test runs, which end with that).
set -eu
prefix="$1"
keep="${2:-60}"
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
if [ "$keep" = forever ]; then
    # A test run starts afresh: a server still up may hold another display
    # (and open every window there), or be one a program started by itself,
    # which Debian's wineserver ends the moment its last program does (-p0).
    # A test starting just then meets a server going down, or is itself the
    # first start of Wine's services racing another test's. One server, with
    # its services and desktop, is up before the first test and stays
    # between tests however long the gaps between them are.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    wineserver -p >/dev/null 2>&1 </dev/null
else
    # A server still up from a run on another display would open every
    # window there; start afresh when the display changed. A program still
    # running on this display (Stillroom from make run) is left alone.
    if [ "$(cat "$prefix/.vel-display" 2>/dev/null)" != "${DISPLAY:-}" ]; then
        wineserver -k >/dev/null 2>&1 || true
        wineserver -w >/dev/null 2>&1 || true
    fi
    wineserver -p"$keep" >/dev/null 2>&1 </dev/null || true
fi
echo "${DISPLAY:-}" >"$prefix/.vel-display"
wine cmd /c exit >/dev/null 2>&1 </dev/null
echo "wine prefix ready: $prefix"
