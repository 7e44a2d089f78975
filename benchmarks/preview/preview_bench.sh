#!/bin/bash
# The preview's latency under Wine: from a slider change to the repainted
# preview on a 6000 x 4000 photo, at the fitting zoom and at 100 %. Needs the
# Windows trees built (make build-win32 build-win64); a display of its own.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for tree in win32 win64; do
    exe="$root/build/$tree/tests/win/preview/preview_latency.exe"
    if [ ! -f "$exe" ]; then
        echo "preview_bench ($tree): not built, skipped (make build-$tree)"
        continue
    fi
    prefix="$root/build/$tree/wineprefix"
    "$root/tools/ensure-wineprefix.sh" "$prefix" >/dev/null
    echo "--- $tree"
    # Into a file: read through a pipe, the program's lines sometimes went missing.
    (unset DISPLAY; WINEPREFIX="$prefix" WINEDEBUG=-all "$root/tools/with-display.sh" wine "$exe") >"$out" 2>/dev/null || true
    tr -d '\r' <"$out" | grep preview_latency || echo "preview_bench ($tree): no figures (the dialog did not open)"
done
