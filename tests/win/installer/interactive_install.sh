#!/bin/bash
# One interactive run of the product installer under Wine, in a virtual
# desktop so the window has its frame: with a made-up Photoshop 11.0
# registered, the driver answers the search question with Yes and checks the
# folder page; the page is saved as a screenshot; then setup is cancelled.
# Usage: interactive_install.sh SETUP_DRIVER_EXE SCREENSHOT_PNG BUILD_INSTALLER DIRWARDEN MODULE32 MODULE64 EDITOR
set -u
driver="$1" shot="$2" build_installer="$3"
shift 3
work=$(mktemp -d)
export WINEDEBUG=-all
host_key='HKLM\SOFTWARE\Adobe'
plugins="$WINEPREFIX/drive_c/dwsetup"
cleanup() {
    wine reg delete "$host_key" /f /reg:32 >/dev/null 2>&1 </dev/null
    rm -rf "$work" "$plugins"
}
trap cleanup EXIT

SETUP_COMPRESSOR=zlib "$build_installer" "$work/Velutine2-Setup.exe" "$@" || exit 1
mkdir -p "$plugins/PS11/Plug-ins/Filters"
touch "$plugins/PS11/Plug-ins/Filters/a.8bf"
wine reg add "$host_key\\Photoshop\\11.0\\PluginPath" /ve /d 'C:\dwsetup\PS11\Plug-ins' /f /reg:32 \
    >/dev/null 2>&1 </dev/null

# The driver takes what it checks from its environment.
export SETUP_EXE=$(winepath -w "$work/Velutine2-Setup.exe")
export SETUP_EXPECTED_FOLDER='C:\dwsetup\PS11\Plug-ins\'
export SETUP_EXPECTED_HOST='Adobe Photoshop CS4 (32-bit): C:\dwsetup\PS11\Plug-ins\'
SHOT_DESKTOP=dwsetup,1024x768 \
    "$(dirname "$0")/../../../tools/screenshot-while-open.sh" "$driver" "$shot" >"$work/log" 2>&1
status=$?
cat "$work/log"
[ $status -eq 0 ] || exit 1
# The driver's exit status does not come back through the desktop: its output does.
grep -q '^folder page: ' "$work/log" || { echo "the driver saw a wrong page"; exit 1; }
echo "screenshot of the folder page: $shot"
