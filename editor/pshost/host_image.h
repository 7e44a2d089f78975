// How the host sees the pixels it offers a plug-in: any interleaved image
// (the editor's 32-bit BGRA bitmap, psrun's 8- and 16-bit images) described
// by where each plane's sample lies inside a pixel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pshost {

struct ImageView {
    int width = 0;
    int height = 0;
    int planes = 0;       // planes offered to the plug-in, transparency included
    int sampleBytes = 1;  // 1 (0..255) or 2 (0..32768, native byte order)
    int pixelBytes = 0;
    std::ptrdiff_t rowBytes = 0;
    std::array<int, 4> planeOffset{};  // byte offset of each plane's sample in a pixel
    int alphaOffset = -1;  // a coverage byte that is not offered (the bitmap's alpha), or -1
    std::uint8_t* pixels = nullptr;

    std::uint8_t* pixel(int x, int y) const { return pixels + y * rowBytes + static_cast<std::ptrdiff_t>(x) * pixelBytes; }
};

// One byte per pixel, rows without gaps: the optional selection mask.
struct MaskView {
    int width = 0;
    int height = 0;
    const std::uint8_t* values = nullptr;
    std::uint8_t at(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
};

// Copies every pixel byte of `from` into `to` (same layout).
void copyPixels(const ImageView& from, const ImageView& to);

// An interleaved image held in memory: 1 to 4 samples per pixel, 8 or 16 bits.
class PlanarImage {
public:
    PlanarImage() = default;
    PlanarImage(int width, int height, int channels, int sampleBytes);

    int width() const { return width_; }
    int height() const { return height_; }
    int channels() const { return channels_; }
    int sampleBytes() const { return sampleBytes_; }
    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::size_t byteSize() const { return bytes_.size(); }
    std::uint32_t sample(int x, int y, int channel) const;
    void setSample(int x, int y, int channel, std::uint32_t value);
    ImageView view();
    bool operator==(const PlanarImage&) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    int channels_ = 0;
    int sampleBytes_ = 1;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace pshost
