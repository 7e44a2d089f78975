#!/bin/bash
# The effect's dialog on the real photo at one zoom list position, in a Wine
# virtual desktop so that the whole dialog is drawn, photographed while open.
# Usage: preview_shot.sh PREVIEW_SHOT_EXE SCREENSHOT_PNG ZOOM_POSITION
set -u
exe="$1" shot="$2"
export PREVIEW_ZOOM_POSITION="$3"
tools="$(dirname "$0")/../../../tools"
# The preview shows the photo: many colours inside the pane's part of the dialog.
shows_photo="$tools/centre-colours.sh 200 400 300 -330 -200"
SHOT_DESKTOP=preview,1280x1024 SHOT_UNTIL="$shows_photo" "$tools/screenshot-while-open.sh" "$exe" "$shot" || exit 1

if ! colours=$($shows_photo "$shot" 2>/dev/null); then
    echo "no photo in the preview of $shot ($colours colours)"
    exit 1
fi
echo "screenshot $shot shows the dialog at zoom list position $3"
