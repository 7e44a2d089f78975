// Mirroring and quarter-turn rotation of 32-bit bitmaps. Flips work in place;
// rotations fill another bitmap sized for the turned image.
#pragma once

#include "bitmap32.h"

namespace imaging {

void flipLeftRight(pshost::Bitmap32& bitmap);
void flipTopBottom(pshost::Bitmap32& bitmap);

// `to` is resized (width and height exchanged for the quarter turns).
void rotate90Clockwise(const pshost::Bitmap32& from, pshost::Bitmap32& to);
void rotate90Anticlockwise(const pshost::Bitmap32& from, pshost::Bitmap32& to);
void rotate180(const pshost::Bitmap32& from, pshost::Bitmap32& to);

}  // namespace imaging
