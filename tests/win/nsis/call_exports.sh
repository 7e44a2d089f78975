#!/bin/bash
# Builds an installer with makensis that calls every dirwarden export, runs
# it silently under Wine and checks that it ran to the end with its string
# stack intact.
# Usage: call_exports.sh DIRWARDEN_DLL NSI_SCRIPT
set -u
dll="$1" script="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/plugins"
cp "$dll" "$work/plugins/"
makensis -V2 -DPLUGIN_DIR="$work/plugins" -DOUT_FILE="$work/call_exports.exe" "$script" \
    >"$work/makensis.log" 2>&1 || { cat "$work/makensis.log"; exit 1; }
wine "$work/call_exports.exe" /S >"$work/wine.log" 2>&1 </dev/null
rc=$?
[ $rc -eq 0 ] || { echo "installer exited with $rc"; cat "$work/wine.log"; exit 1; }
result=$(cat "$work/result.txt" 2>/dev/null)
if [ "$result" != "sentinel" ]; then
    echo "stack after the calls: '$result', expected 'sentinel'"
    exit 1
fi
echo "all exports called; installer stack intact"
