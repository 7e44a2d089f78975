#!/bin/bash
# Prints how many distinct colours a screenshot has in a WIDTH x HEIGHT area
# whose top-left corner lies DX, DY from the picture's centre: a drawn
# dialog or photo there has many, a bare desktop one.
# Usage: centre-colours.sh SHOT WIDTH HEIGHT DX DY
set -u
read -r w h < <(identify -format '%w %h' "$1")
convert "$1" -crop "$2x$3+$((w / 2 + $4))+$((h / 2 + $5))" -unique-colors -format '%w' info:
