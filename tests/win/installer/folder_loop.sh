#!/bin/bash
# Runs the folder-count test on a folder whose subfolder links back up to
# it, made here with a Unix symbolic link (which Wine shows as a folder).
# Usage: folder_loop.sh INSTALLER_PLUGIN_TEST_EXE
set -u
exe="$1"
drive_c="$WINEPREFIX/drive_c"
looped="$drive_c/dwtest-looped"
rm -rf "$looped"
trap 'rm -rf "$looped"' EXIT
mkdir -p "$looped/sub"
touch "$looped/a.8bf" "$looped/sub/b.8bf"
ln -s .. "$looped/sub/up"
DWTEST_LOOPED_FOLDER='C:\dwtest-looped' WINEDEBUG=-all timeout 120 \
    "$(dirname "$0")/../../../tools/wine-run.sh" "$exe" --gtest_filter='FolderCount.*'
