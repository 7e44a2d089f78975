#!/bin/bash
# psrun on a 6000 x 4000 RGB photo through the real filter modules under
# Wine: decode, host buffer work, filter and encode times, total, and peak
# memory. Needs the Windows trees built (make build-win32 build-win64).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
photo="$root/../shared/testdata/astronaut.png"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert "$photo" -resize '6000x4000!' "$work/photo.png"

for tree in win32 win64; do
    exe="$root/build/$tree/editor/psrun.exe"
    [ "$tree" = win64 ] && exe="$root/build/$tree/editor/psrun64.exe"
    module="$root/build/$tree/plugin/cv-velutine2.8bf"
    [ "$tree" = win64 ] && module="$root/build/$tree/plugin/cv-velutine2_64bit.8bf"
    if [ ! -f "$exe" ] || [ ! -f "$module" ]; then
        echo "psrun_bench ($tree): not built, skipped (make build-$tree)"
        continue
    fi
    prefix="$root/build/$tree/wineprefix"
    "$root/tools/ensure-wineprefix.sh" "$prefix" >/dev/null
    start=$(date +%s%N)
    WINEPREFIX="$prefix" "$root/tools/wine-run.sh" "$exe" --plugin "$module" --timings --set 0=200 --set 1=80 \
        "$work/photo.png" "$work/out-$tree.png" 2>"$work/err" || { tr '\r' '\n' <"$work/err" | tail -1; exit 1; }
    end=$(date +%s%N)
    echo "psrun_bench ($tree, 6000 x 4000 RGB): $(tr '\r' '\n' <"$work/err" | grep timings | sed 's/^psrun: //');" \
        "total $(( (end - start) / 1000000 )) ms with Wine's start"
done
