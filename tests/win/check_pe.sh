#!/bin/bash
# Checks one built Windows deliverable with objdump: its PE type, its
# undecorated exports and that it imports nothing but Windows system DLLs.
#
# Usage: check_pe.sh OBJDUMP FILE (pe32|pe32+) (dll|gui) [laa] [EXPORT...]
set -u
objdump="$1" file="$2" magic="$3" kind="$4"
shift 4
want_laa=0
if [ "${1:-}" = laa ]; then want_laa=1; shift; fi

fail=0
problem() { echo "$file: $*"; fail=1; }

[ -f "$file" ] || { echo "$file: missing"; exit 1; }
dump=$("$objdump" -p "$file") || { echo "$file: objdump failed"; exit 1; }

case "$magic" in
    pe32) grep -q '(PE32)$' <<<"$dump" || problem "not a PE32 image" ;;
    pe32+) grep -q '(PE32+)$' <<<"$dump" || problem "not a PE32+ image" ;;
esac
characteristics=$(sed -n '/^Characteristics/,/^$/p' <<<"$dump")
case "$kind" in
    dll) grep -qx $'\tDLL' <<<"$characteristics" || problem "not a DLL" ;;
    gui)
        grep -qx $'\tDLL' <<<"$characteristics" && problem "is a DLL, expected a program"
        grep -q 'Subsystem.*(Windows GUI)' <<<"$dump" || problem "not a GUI program"
        ;;
esac
if [ $want_laa = 1 ]; then
    grep -q 'large address aware' <<<"$characteristics" || problem "not large-address-aware"
fi

# Exported names, as the loader sees them (no @n, no leading underscore).
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
          sed -n 's/^\t\[ *[0-9]*\] //p' | sort)
for name in "$@"; do
    grep -qx "$name" <<<"$exports" || problem "does not export '$name' (exports: $(echo $exports))"
done

# Only DLLs every Windows installation carries.
system_dlls='^(kernel32|user32|gdi32|advapi32|comctl32|comdlg32|shell32|shlwapi|ole32|oleaut32|windowscodecs|uxtheme|winmm|version|msvcrt|msimg32|ws2_32|crypt32|wininet|winhttp|bcrypt|ntdll|psapi|imm32)\.dll$'
while read -r dll; do
    [ -n "$dll" ] || continue
    lower=$(tr 'A-Z' 'a-z' <<<"$dll")
    grep -qE "$system_dlls" <<<"$lower" || problem "imports non-system DLL '$dll'"
done < <(sed -n 's/^\tDLL Name: //p' <<<"$dump")

[ $fail = 0 ] && echo "$file: ok"
exit $fail
