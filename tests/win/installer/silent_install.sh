#!/bin/bash
# The product installer run silently under Wine in a prefix of its own, with
# a made-up Photoshop 11.0 (32-bit view) and 60.0 (64-bit view): each module
# lands in its host's plug-in folder, the registry values are written, a
# second run updates the first installation, and the uninstaller removes
# what setup added and nothing else. Then, with no host at all, everything
# goes into the product's own folder and the log says so. The update library
# lands beside the 32-bit module (the dialog opened from there shows no box
# and About offers the check) and goes with the uninstaller; another maker's
# library of that name stays byte for byte.
# Usage: silent_install.sh PROBE BUILD_INSTALLER DIRWARDEN MODULE32 MODULE64 EDITOR UPDATE_LIBRARY
set -u
probe="$1" build_installer="$2"
shift 2
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
cleanup() {
    wineserver -k >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check_file() { [ -e "$1" ] || fail "missing: ${1#$WINEPREFIX/}"; }
check_gone() { [ ! -e "$1" ] || fail "left behind: ${1#$WINEPREFIX/}"; }
# reg_value KEY NAME VIEW -> the value's text, "" when missing
reg_value() {
    wine reg query "$1" /v "$2" "/reg:$3" 2>/dev/null </dev/null | tr -d '\r' |
        sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
# check_value KEY NAME EXPECTED VIEW
check_value() {
    local got
    got=$(reg_value "$1" "$2" "$4")
    [ "$got" = "$3" ] || fail "$1 [$2] (view $4) is '$got', expected '$3'"
}
reg_add() { wine reg add "$1" /ve /d "$2" /f "/reg:$3" >/dev/null 2>&1 </dev/null; }
run_setup() {
    wine "$work/Velutine2-Setup.exe" /S >/dev/null 2>&1 </dev/null || fail "setup exited with $?"
    wineserver -w
}
run_uninstaller() {
    # The uninstaller copies itself away and returns at once; wait for it.
    wine "$program/Uninstall.exe" /S >/dev/null 2>&1 </dev/null
    wineserver -w
}

SETUP_COMPRESSOR=zlib "$build_installer" "$work/Velutine2-Setup.exe" "$@" || exit 1
wineboot -i >/dev/null 2>&1 </dev/null
wineserver -w

c="$WINEPREFIX/drive_c"
program="$c/Program Files (x86)/corvanthelmist/Velutine 2"
shortcut="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/corvanthelmist/Stillroom.lnk"
key='HKLM\Software\corvanthelmist\Velutine 2'
key64='HKLM\Software\corvanthelmist\Velutine 2 64-bit'
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velutine 2'

echo "== with Photoshop 11.0 (32-bit) and 60.0 (64-bit)"
mkdir -p "$c/PS11/Plug-ins" "$c/PS60/Plug-ins"
touch "$c/PS11/Plug-ins/someone-elses.8bf"
reg_add 'HKLM\SOFTWARE\Adobe\Photoshop\11.0\PluginPath' 'C:\PS11\Plug-ins' 32
reg_add 'HKLM\SOFTWARE\Adobe\Photoshop\60.0\PluginPath' 'C:\PS60\Plug-ins' 64
run_setup
check_file "$c/PS11/Plug-ins/cv-velutine2.8bf"
check_file "$c/PS60/Plug-ins/cv-velutine2_64bit.8bf"
check_gone "$c/PS11/Plug-ins/cv-velutine2_64bit.8bf"
check_file "$program/brightwell.exe"
check_file "$program/Uninstall.exe"
check_file "$shortcut"
check_value "$key" InstallPath 'C:\PS11\Plug-ins' 32
check_value "$key" Referrer setup 32
check_value "$key64" InstallPath 'C:\PS60\Plug-ins' 64
check_value "$key64" Referrer setup 64
check_value "$uninstall" DisplayName 'Velutine 2' 32
library="$c/PS11/Plug-ins/WinSparkle.dll"
check_file "$library"
check_gone "$c/PS60/Plug-ins/WinSparkle.dll"
exports=$(objdump -p "$library" 2>/dev/null | grep -cE '\] win_sparkle_(set_app_detailsA|set_registry_path|set_appcast_url|init|check_update_with_ui|cleanup)$')
[ "$exports" = 6 ] || fail "the installed update library exports $exports of the six entry points"
wine "$probe" 'C:\PS11\Plug-ins\cv-velutine2.8bf' offer </dev/null || fail "the installed module's dialog did not open quietly with an update offer"

echo "== a second run updates the first installation"
# A host found since then does not move the installation.
mkdir -p "$c/PS9/Plug-ins"
reg_add 'HKLM\SOFTWARE\Adobe\Photoshop\9.0\PluginPath' 'C:\PS9\Plug-ins' 32
run_setup
grep -q 'Previous installation found in C:\\PS11\\Plug-ins: updating it.' "$program/install.log" ||
    fail "the second run did not report update mode: $(cat "$program/install.log")"
check_gone "$c/PS9/Plug-ins/cv-velutine2.8bf"
check_file "$c/PS11/Plug-ins/cv-velutine2.8bf"

echo "== the uninstaller removes what setup added"
# Settings the editor keeps below the product key are not setup's.
wine reg add "$key\\WinSparkle" /v CheckForUpdates /d 1 /f /reg:32 >/dev/null 2>&1 </dev/null
run_uninstaller
check_gone "$c/PS11/Plug-ins/cv-velutine2.8bf"
check_gone "$c/PS60/Plug-ins/cv-velutine2_64bit.8bf"
check_gone "$library"
check_file "$c/PS11/Plug-ins/someone-elses.8bf"
check_file "$c/PS60/Plug-ins"
check_gone "$program"
check_gone "$shortcut"
check_value "$key" InstallPath '' 32
check_value "$key" Referrer '' 32
check_value "$key64" InstallPath '' 64
check_value "$key\\WinSparkle" CheckForUpdates 1 32
check_value "$uninstall" DisplayName '' 32

echo "== with no host at all"
wine reg delete 'HKLM\SOFTWARE\Adobe' /f /reg:32 >/dev/null 2>&1 </dev/null
wine reg delete 'HKLM\SOFTWARE\Adobe' /f /reg:64 >/dev/null 2>&1 </dev/null
run_setup
check_file "$program/brightwell.exe"
check_file "$program/Plug-ins/cv-velutine2.8bf"
check_file "$program/Plug-ins/cv-velutine2_64bit.8bf"
grep -q 'No 32-bit graphics program found' "$program/install.log" ||
    fail "the log does not say where the modules went: $(cat "$program/install.log")"
check_value "$key" InstallPath 'C:\Program Files (x86)\corvanthelmist\Velutine 2\Plug-ins' 32
run_uninstaller
check_gone "$program"

echo "== another maker's update library in the plug-in folder"
# A library of that name whose version block names another maker (one of
# Wine's own), or, failing that, a file with no version block at all.
cp "$c/windows/syswow64/version.dll" "$work/theirs.dll" 2>/dev/null || printf 'MZ another maker\0' >"$work/theirs.dll"
cp "$work/theirs.dll" "$c/PS11/Plug-ins/WinSparkle.dll"
reg_add 'HKLM\SOFTWARE\Adobe\Photoshop\11.0\PluginPath' 'C:\PS11\Plug-ins' 32
run_setup
check_file "$c/PS11/Plug-ins/cv-velutine2.8bf"
cmp -s "$work/theirs.dll" "$c/PS11/Plug-ins/WinSparkle.dll" || fail "setup overwrote another maker's WinSparkle.dll"
grep -qF "Another maker's WinSparkle.dll is in C:\PS11\Plug-ins: left as it is." "$program/install.log" ||
    fail "the log does not say the library was left: $(cat "$program/install.log")"
run_uninstaller
cmp -s "$work/theirs.dll" "$c/PS11/Plug-ins/WinSparkle.dll" || fail "the uninstaller removed or changed another maker's WinSparkle.dll"

[ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "silent installs, update and uninstall as expected"
