#!/bin/bash
# The filter dialog with one control of every kind, in a Wine virtual
# desktop so that its frame is drawn, photographed while it is open.
# Usage: dialog_gallery_shot.sh DIALOG_GALLERY_EXE SCREENSHOT_PNG
set -u
exe="$1" shot="$2"
tools="$(dirname "$0")/../../../tools"
# The dialog's face (button colour) at the screen's centre, not the bare desktop.
shows_dialog="$tools/centre-colours.sh 20 600 300 -300 -150"
pictures=$(mktemp -d)
trap 'rm -rf "$pictures"' EXIT
# The icon control finds its picture along KX_PATH.
convert -size 32x32 radial-gradient:'#ffd040'-'#c03000' "$pictures/gallery.ico" || exit 1
export KX_PATH
KX_PATH=$(winepath -w "$pictures")
SHOT_DESKTOP=gallery,1280x1024 SHOT_UNTIL="$shows_dialog" "$tools/screenshot-while-open.sh" "$exe" "$shot" || exit 1

if ! colours=$($shows_dialog "$shot"); then
    echo "the dialog is not at the centre of $shot ($colours colours)"
    exit 1
fi
echo "screenshot $shot shows the dialog with every control"
