#!/bin/bash
# Builds an installer with makensis that calls the dirwarden exports, runs
# it silently under Wine with one made-up host registered, and checks what
# came back on its string stack.
# Usage: call_exports.sh DIRWARDEN_DLL NSI_SCRIPT
set -u
dll="$1" script="$2"
work=$(mktemp -d)
host_key='HKCU\Software\Computerinsel'
cleanup() {
    wine reg delete "$host_key" /f >/dev/null 2>&1 </dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/plugins"
cp "$dll" "$work/plugins/"
makensis -V2 -DPLUGIN_DIR="$work/plugins" -DOUT_FILE="$work/call_exports.exe" "$script" \
    >"$work/makensis.log" 2>&1 || { cat "$work/makensis.log"; exit 1; }
wine reg add "$host_key\\PhotoLine\\Settings" /v PlugInPathNew1 /d '1001C:\dwnsis' /f \
    >/dev/null 2>&1 </dev/null
wine "$work/call_exports.exe" /S >"$work/wine.log" 2>&1 </dev/null
rc=$?
[ $rc -eq 0 ] || { echo "installer exited with $rc"; cat "$work/wine.log"; exit 1; }
result=$(cat "$work/result.txt" 2>/dev/null)
# Three searches found one folder each; the multiple-mode one (32-bit) ran
# last and went first, and a fourth position answers nothing.
expected='sentinel||PhotoLine 32|C:\dwnsis\|64|'
if [ "$result" != "$expected" ]; then
    echo "stack after the calls: '$result', expected '$expected'"
    exit 1
fi
echo "exports called by an NSIS installer; answers and stack as expected"
