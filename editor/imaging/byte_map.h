// `TByteMap`: one byte per pixel, rows top to bottom without gaps; the filter
// host's optional selection mask.
#pragma once

#include "host_image.h"

#include <cstdint>
#include <vector>

namespace imaging {

class TByteMap {
public:
    void SetSize(int width, int height) {  // all values zero
        width_ = width;
        height_ = height;
        values_.assign(static_cast<std::size_t>(width) * height, 0);
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint8_t* ValPtr(int x, int y) { return &values_[static_cast<std::size_t>(y) * width_ + x]; }
    pshost::MaskView maskView() const { return {width_, height_, values_.data()}; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> values_;
};

}  // namespace imaging
