#!/bin/bash
# Runs every benchmark program the bench tree built.
# Usage: run-benchmarks.sh BUILD_DIR
set -eu
dir="$1"
shopt -s nullglob
benches=("$dir"/benchmarks/*_bench)
if [ ${#benches[@]} -eq 0 ]; then
    echo "no benchmarks yet"
    exit 0
fi
for b in "${benches[@]}"; do
    echo "=== $(basename "$b")"
    "$b"
done

# psrun with the real modules under Wine (skips trees that are not built).
"$(dirname "$0")/../benchmarks/host/psrun_bench.sh"

# The dialog's preview latency with the real effect under Wine.
"$(dirname "$0")/../benchmarks/preview/preview_bench.sh"

# The native command end to end beside gmic, ImageMagick and psrun under Wine.
"$(dirname "$0")/../benchmarks/batch/velutine_bench.sh" "$dir"
