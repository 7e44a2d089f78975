/*
 * Copies rows between image views and keeps PlanarImage, a zero-filled interleaved buffer whose
 * samples are read and written one at a time and which lends an ImageView over its own bytes.
 */
#include "host_image.h"

#include <cstring>

namespace pshost {

void copyPixels(const ImageView& from, const ImageView& to) {
    // Only the pixel bytes of each row are copied, and each view steps by its own rowBytes, so
    // bytes past a row's end are left alone. `to` must be at least as large as `from`.
    const std::size_t rowLength = static_cast<std::size_t>(from.width) * from.pixelBytes;
    for (int y = 0; y < from.height; ++y) std::memcpy(to.pixel(0, y), from.pixel(0, y), rowLength);
}

PlanarImage::PlanarImage(int width, int height, int channels, int sampleBytes)
    : width_(width), height_(height), channels_(channels), sampleBytes_(sampleBytes),
      bytes_(static_cast<std::size_t>(width) * height * channels * sampleBytes, 0) {}

std::uint32_t PlanarImage::sample(int x, int y, int channel) const {
    // For width 4, 3 channels and 2 bytes, sample (1, 2, 2) starts at ((2*4+1)*3+2)*2 = 58; memcpy
    // reads the 16-bit value in native order without an aligned access.
    const std::size_t at = ((static_cast<std::size_t>(y) * width_ + x) * channels_ + channel) * sampleBytes_;
    if (sampleBytes_ == 1) return bytes_[at];
    std::uint16_t v;
    std::memcpy(&v, &bytes_[at], 2);
    return v;
}

void PlanarImage::setSample(int x, int y, int channel, std::uint32_t value) {
    const std::size_t at = ((static_cast<std::size_t>(y) * width_ + x) * channels_ + channel) * sampleBytes_;
    if (sampleBytes_ == 1) {
        bytes_[at] = static_cast<std::uint8_t>(value);
    } else {
        const auto v = static_cast<std::uint16_t>(value);
        std::memcpy(&bytes_[at], &v, 2);
    }
}

ImageView PlanarImage::view() {
    ImageView v;
    v.width = width_;
    v.height = height_;
    v.planes = channels_;
    v.sampleBytes = sampleBytes_;
    v.pixelBytes = channels_ * sampleBytes_;
    v.rowBytes = static_cast<std::ptrdiff_t>(width_) * v.pixelBytes;
    // Planes follow each other inside a pixel, alphaOffset stays -1, and pixels points into
    // bytes_, so the view lasts only while this image keeps its buffer.
    for (int p = 0; p < channels_; ++p) v.planeOffset[static_cast<std::size_t>(p)] = p * sampleBytes_;
    v.pixels = bytes_.data();
    return v;
}

}  // namespace pshost
