#!/bin/bash
# Builds the product installer with makensis from the built deliverables.
# Usage: build-installer.sh OUT_EXE DIRWARDEN_DLL MODULE32 MODULE64 EDITOR_EXE UPDATE_LIBRARY
# (UPDATE_LIBRARY: our WinSparkle.dll, installed beside the 32-bit module)
# SETUP_COMPRESSOR=zlib packs faster (tests); the shipped one is solid LZMA.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$1" dirwarden="$2" module32="$3" module64="$4" editor="$5" updater="${6:-}"
for f in "$dirwarden" "$module32" "$module64" "$editor" "$updater"; do
    [ -f "$f" ] || { echo "build-installer: $f is missing (build the win32 and win64 trees first)" >&2; exit 1; }
done
abs() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
# makensis takes plug-ins from a folder: give it one holding only ours.
plugins=$(mktemp -d)
trap 'rm -rf "$plugins"' EXIT
cp "$dirwarden" "$plugins/dirwarden.dll"
compressor=()
[ -n "${SETUP_COMPRESSOR:-}" ] && compressor=(-DCOMPRESSOR="$SETUP_COMPRESSOR")
makensis -V2 -NOCD "${compressor[@]}" \
    -DPLUGIN_DIR="$plugins" \
    -DMODULE32="$(abs "$module32")" \
    -DMODULE64="$(abs "$module64")" \
    -DEDITOR="$(abs "$editor")" \
    -DUPDATE_LIBRARY="$(abs "$updater")" \
    -DMAKER_HEADER="$here/../../config/maker.h" \
    -DOUT_FILE="$(abs "$out")" \
    "$here/velutine2_setup.nsi"
