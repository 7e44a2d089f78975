#!/bin/bash
# Counts the distinct colours a screenshot has in a WIDTH x HEIGHT area whose
# top-left corner lies DX, DY from the picture's centre (a drawn dialog or
# photo there has many, a bare desktop one), prints the count, and succeeds
# when there are at least MIN. The screenshot comes last, so that the
# command serves as screenshot-while-open.sh's SHOT_UNTIL.
# Usage: centre-colours.sh MIN WIDTH HEIGHT DX DY SHOT
set -u
min="$1" shot="$6"
read -r w h < <(identify -format '%w %h' "$shot")
colours=$(convert "$shot" -crop "$2x$3+$((w / 2 + $4))+$((h / 2 + $5))" -unique-colors -format '%w' info:)
echo "$colours"
[ "$colours" -ge "$min" ]
