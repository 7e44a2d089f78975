// Resizing a 32-bit bitmap with a windowed-sinc (Lanczos, three lobes)
// kernel, every channel alike (alpha included), in 8-bit sRGB values as the
// pixels stand. When shrinking, the kernel widens by the reduction so every
// source pixel contributes.
#pragma once

#include "bitmap32.h"

namespace imaging {

// Draws all of `from` into all of `to`, whose size is the new size (1 or
// more each way). `from` must not be empty.
void resizeLanczos(const pshost::Bitmap32& from, pshost::Bitmap32& to);

// The same arithmetic in double precision, pixel by pixel: slow, kept as the
// fast path's yardstick.
void resizeLanczosReference(const pshost::Bitmap32& from, pshost::Bitmap32& to);

// The kernel: sinc(x) x sinc(x / 3) inside |x| < 3, else 0.
double lanczos3(double x);

}  // namespace imaging
