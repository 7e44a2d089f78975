// Quarter turns walk the image in square tiles so that both the rows read
// and the columns written stay in cache on large photos.
#include "flip_rotate.h"

#include <algorithm>
#include <cstdint>

namespace imaging {
namespace {

constexpr int kTile = 32;

// Copies every source pixel (x, y) to the destination position `place`
// gives, tile by tile.
template <typename Place>
void turn(const pshost::Bitmap32& from, pshost::Bitmap32& to, Place place) {
    const int w = from.Width(), h = from.Height();
    const std::uint32_t* src = from.Bits();
    std::uint32_t* dst = to.Bits();
    for (int ty = 0; ty < h; ty += kTile)
        for (int tx = 0; tx < w; tx += kTile) {
            const int yEnd = std::min(h, ty + kTile), xEnd = std::min(w, tx + kTile);
            for (int y = ty; y < yEnd; ++y) {
                const std::uint32_t* row = src + static_cast<std::size_t>(y) * w;
                for (int x = tx; x < xEnd; ++x) dst[place(x, y)] = row[x];
            }
        }
}

}  // namespace

void flipLeftRight(pshost::Bitmap32& bitmap) {
    const int w = bitmap.Width();
    for (int y = 0; y < bitmap.Height(); ++y) std::reverse(bitmap.PixelPtr(0, y), bitmap.PixelPtr(0, y) + w);
}

void flipTopBottom(pshost::Bitmap32& bitmap) {
    const int w = bitmap.Width();
    for (int top = 0, bottom = bitmap.Height() - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(bitmap.PixelPtr(0, top), bitmap.PixelPtr(0, top) + w, bitmap.PixelPtr(0, bottom));
}

void rotate90Clockwise(const pshost::Bitmap32& from, pshost::Bitmap32& to) {
    const int h = from.Height();
    to.SetSize(h, from.Width());
    // source column x becomes row x, read from the bottom up
    turn(from, to, [h](int x, int y) { return static_cast<std::size_t>(x) * h + (h - 1 - y); });
}

void rotate90Anticlockwise(const pshost::Bitmap32& from, pshost::Bitmap32& to) {
    const int w = from.Width(), h = from.Height();
    to.SetSize(h, w);
    turn(from, to, [w, h](int x, int y) { return static_cast<std::size_t>(w - 1 - x) * h + y; });
}

void rotate180(const pshost::Bitmap32& from, pshost::Bitmap32& to) {
    to = from;
    const std::size_t count = static_cast<std::size_t>(to.Width()) * to.Height();
    std::reverse(to.Bits(), to.Bits() + count);
}

}  // namespace imaging
