#!/bin/bash
# The effect's dialog on the real photo at one zoom list position, in a Wine
# virtual desktop so that the whole dialog is drawn, photographed while open.
# Usage: preview_shot.sh PREVIEW_SHOT_EXE SCREENSHOT_PNG ZOOM_POSITION
#        preview_shot.sh --shows-photo SCREENSHOT_PNG (the check alone)
set -u
# The preview shows the photo: many colours inside the pane's part of the dialog.
shows_photo() {
    colours=$("$(dirname "$0")/../../../tools/centre-colours.sh" "$1" 400 300 -330 -200)
    [ "$colours" -ge 200 ]
}
if [ "$1" = --shows-photo ]; then
    shows_photo "$2"
    exit
fi
exe="$1" shot="$2"
export PREVIEW_ZOOM_POSITION="$3"
SHOT_DESKTOP=preview,1280x1024 SHOT_UNTIL="$0 --shows-photo" \
    "$(dirname "$0")/../../../tools/screenshot-while-open.sh" "$exe" "$shot" || exit 1

if ! shows_photo "$shot"; then
    echo "no photo in the preview of $shot ($colours colours)"
    exit 1
fi
echo "screenshot $shot shows the dialog at zoom list position $3"
