#!/bin/bash
# The effect's dialog on the real photo at one zoom list position, in a Wine
# virtual desktop so that the whole dialog is drawn, photographed while open.
# Usage: preview_shot.sh PREVIEW_SHOT_EXE SCREENSHOT_PNG ZOOM_POSITION
set -u
exe="$1" shot="$2"
export PREVIEW_ZOOM_POSITION="$3"
SHOT_DESKTOP=preview,1280x1024 "$(dirname "$0")/../../../tools/screenshot-while-open.sh" "$exe" "$shot" || exit 1

# The preview shows the photo: many colours inside the pane's part of the dialog.
read -r w h < <(identify -format '%w %h' "$shot")
colours=$(convert "$shot" -crop 400x300+$((w/2 - 330))+$((h/2 - 200)) -unique-colors -format '%w' info:)
if [ "$colours" -lt 200 ]; then
    echo "no photo in the preview of $shot ($colours colours)"
    exit 1
fi
echo "screenshot $shot shows the dialog at zoom list position $3"
