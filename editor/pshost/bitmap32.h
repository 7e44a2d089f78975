// The editor's bitmap: one 32-bit word per pixel, bytes blue, green, red,
// alpha in memory order, rows top to bottom without gaps.
#pragma once

#include "host_image.h"

#include <cstdint>
#include <vector>

namespace pshost {

class Bitmap32 {
public:
    void SetSize(int width, int height);  // all new pixels zero
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint32_t* PixelPtr(int x, int y) { return &pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const std::uint32_t* PixelPtr(int x, int y) const { return &pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    std::uint32_t* Bits() { return pixels_.data(); }
    const std::uint32_t* Bits() const { return pixels_.data(); }
    void Assign(const Bitmap32& other) { *this = other; }
    bool operator==(const Bitmap32&) const = default;

    // The three colour planes red, green, blue as the filter host offers them.
    ImageView rgbView();

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace pshost
