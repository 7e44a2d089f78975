#!/bin/bash
# Runs one Windows program under Wine, in the prefix of the build tree whose
# tests call it (CTest passes WINEPREFIX). Wine's own logging stays off.
#
# The program's output goes through files rather than straight to CTest:
# Wine's service processes outlive the program, inherit its standard handles,
# and would keep CTest waiting on the pipe until they end.
export WINEDEBUG="${WINEDEBUG:--all}"
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
wine "$@" >"$out" 2>"$err" </dev/null
rc=$?
cat "$out"
cat "$err" >&2
exit $rc
