#!/bin/bash
# Runs the CTest suite of each named preset, all of them even when one
# fails, and exits non-zero when any did.
# Usage: run-tests.sh PRESET...
set -u
failed=()
stop_wine() { tools/stop-wineprefix.sh "$PWD/build/$1/wineprefix"; }
for preset in "$@"; do
    echo "=== tests: $preset"
    # A server left from an earlier run may hold another display.
    stop_wine "$preset"
    jobs=${JOBS:-$(nproc)}
    # Each fuzz target keeps a core busy for its whole run: two at a time.
    [ "$preset" = fuzz ] && jobs=2
    ctest --preset "$preset" -j "$jobs" || failed+=("$preset")
    stop_wine "$preset"
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "FAILED in: ${failed[*]}"
    exit 1
fi
echo "all test suites passed: $*"
