/*
 * Packs a bitmap's alpha bytes into one block for the clipboard: a four-byte pixel count, then
 * each pixel's top byte.
 */
#include "clipboard_alpha.h"

std::vector<std::uint8_t> AlphaChannelBlock(const pshost::Bitmap32& bitmap) {
    const std::uint32_t count = static_cast<std::uint32_t>(bitmap.Width()) * static_cast<std::uint32_t>(bitmap.Height());
    std::vector<std::uint8_t> block;
    block.reserve(4 + count);
    // Low byte first. For example, 640 x 480 = 307200 = 0x4B000 gives 00 B0 04 00.
    for (int shift = 0; shift < 32; shift += 8) block.push_back(static_cast<std::uint8_t>(count >> shift));
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) block.push_back(static_cast<std::uint8_t>(*bitmap.PixelPtr(x, y) >> 24));
    return block;
}
