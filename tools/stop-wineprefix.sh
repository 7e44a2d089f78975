#!/bin/sh
# Stops the Wine server of a prefix and every program still running in it,
# and waits until they are gone. Nothing running is no error.
# Usage: stop-wineprefix.sh PREFIX_DIR
export WINEPREFIX="$1"
[ -d "$WINEPREFIX" ] || exit 0
wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1
exit 0
