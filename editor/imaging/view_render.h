// What an image view shows: a bitmap scaled by a floating factor and
// placed at an offset, black around it, sampled by one of three display
// resamplers. Output is BGRA words, rows top to bottom, alpha opaque.
#pragma once

#include "bitmap32.h"

#include <cstdint>

namespace imaging {

enum class DisplayResampler {
    Nearest,     // one image pixel per screen pixel's centre
    FastCoarse,  // for reduced views: the mean of four samples spread over the footprint
    Linear,      // bilinear between the four nearest image pixels
};

constexpr std::uint32_t kViewBackground = 0xFF000000u;

// The image's top-left corner lands at view pixel (left, top); `out` holds
// outWidth x outHeight pixels of the view starting at view pixel (0, 0).
void renderView(const pshost::Bitmap32& image, double scale, int left, int top, DisplayResampler kind,
                std::uint32_t* out, int outWidth, int outHeight);

}  // namespace imaging
