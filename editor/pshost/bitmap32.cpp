/*
 * Resizes the pixel store, zeroing every pixel, and describes the same memory to the filter host
 * as three 8-bit colour planes with alpha beside them.
 */
#include "bitmap32.h"

namespace pshost {

void Bitmap32::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * height, 0);
}

ImageView Bitmap32::rgbView() {
    ImageView v;
    v.width = width_;
    v.height = height_;
    v.planes = 3;
    v.sampleBytes = 1;
    v.pixelBytes = 4;
    v.rowBytes = static_cast<std::ptrdiff_t>(width_) * 4;
    v.planeOffset = {2, 1, 0, 0};
    v.alphaOffset = 3;
    v.pixels = reinterpret_cast<std::uint8_t*>(pixels_.data());
    return v;
}

}  // namespace pshost
