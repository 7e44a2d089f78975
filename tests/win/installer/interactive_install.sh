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

wine explorer /desktop=dwsetup,1024x768 "$driver" "$(winepath -w "$work/Velutine2-Setup.exe")" \
    'C:\dwsetup\PS11\Plug-ins\' 'Adobe Photoshop CS4 (32-bit): C:\dwsetup\PS11\Plug-ins\' \
    "$(winepath -w "$work/ready")" "$(winepath -w "$work/done")" >"$work/log" 2>&1 </dev/null &
pid=$!
for _ in $(seq 1 900); do
    [ -e "$work/ready" ] && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
if [ ! -e "$work/ready" ]; then
    echo "the folder page never came up"
    cat "$work/log"
    kill $pid 2>/dev/null
    exit 1
fi
sleep 0.5
import -window root "$shot"
shot_status=$?
touch "$work/done"
wait $pid
cat "$work/log"
[ $shot_status -eq 0 ] || { echo "screenshot failed"; exit 1; }
# The driver's exit status does not come back through explorer: its output does.
grep -q '^folder page: ' "$work/log" || { echo "the driver saw a wrong page"; exit 1; }
echo "screenshot of the folder page: $shot"
