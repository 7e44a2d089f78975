// The rules every pixel accessor follows, whoever calls it: the framework's
// entries over FilterContext and the effect's access over plain buffers.
// Reads outside an image take the nearest sample it covers, a channel
// beyond its planes reads 0; writes clamp their value and are dropped
// outside the image. Header only, so that each caller inlines the rule for
// the sample width it knows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "image_buffers.h"
#include "image_modes.h"

namespace vel::effect::rules {

inline Area intersect(const Area& a, const Area& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

template <typename Sample>
constexpr std::int32_t sampleMax() {
    return sizeof(Sample) == 1 ? kSampleMax8 : kSampleMax16;
}

// Sample (x, y, z) of a grid whose origin is the buffer position (originX, originY).
template <typename Sample>
inline std::int32_t load(const SampleGrid& grid, std::int32_t originX, std::int32_t originY,
                         std::int32_t x, std::int32_t y, std::int32_t z) {
    const auto* row = static_cast<const std::uint8_t*>(grid.tileOrigin) +
                      std::ptrdiff_t(y - originY) * grid.rowBytes;
    return reinterpret_cast<const Sample*>(row)[std::ptrdiff_t(x - originX) * grid.pixelStride + z];
}

template <typename Sample>
inline void store(const SampleGrid& grid, std::int32_t originX, std::int32_t originY,
                  std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t v) {
    auto* row = static_cast<std::uint8_t*>(grid.tileOrigin) + std::ptrdiff_t(y - originY) * grid.rowBytes;
    reinterpret_cast<Sample*>(row)[std::ptrdiff_t(x - originX) * grid.pixelStride + z] = Sample(v);
}

// The source: clamped to `delivered`, the part of the buffer the host
// actually handed over around the tile (never empty while a tile is
// processed). A missing fourth plane reads as opaque: with a host mask but
// no fourth plane, "plane 3" would otherwise land on the next pixel.
template <typename Sample>
inline std::int32_t readSource(const SampleGrid& grid, std::int32_t planes, const Area& delivered,
                               std::int32_t xStart, std::int32_t yStart, std::int32_t x,
                               std::int32_t y, std::int32_t z) {
    if (z < 0) return 0;
    if (z >= planes) return z == 3 && planes < 4 ? sampleMax<Sample>() : 0;
    x = std::clamp(x, delivered.left, delivered.right - 1);
    y = std::clamp(y, delivered.top, delivered.bottom - 1);
    return load<Sample>(grid, xStart, yStart, x, y, z);
}

// The output covers the tile only.
template <typename Sample>
inline std::int32_t readOutput(const SampleGrid& grid, std::int32_t planes, const Area& tile,
                               std::int32_t x, std::int32_t y, std::int32_t z) {
    if (z < 0 || z >= planes) return 0;
    x = std::clamp(x, tile.left, tile.right - 1);
    y = std::clamp(y, tile.top, tile.bottom - 1);
    return load<Sample>(grid, tile.left, tile.top, x, y, z);
}

// Answers the clamped value, stored or not.
template <typename Sample>
inline std::int32_t writeOutput(const SampleGrid& grid, std::int32_t planes, const Area& tile,
                                std::int32_t max, std::int32_t x, std::int32_t y, std::int32_t z,
                                std::int32_t v) {
    v = std::clamp(v, 0, max);
    if (x < tile.left || x >= tile.right || y < tile.top || y >= tile.bottom || z < 0 || z >= planes)
        return v;
    store<Sample>(grid, tile.left, tile.top, x, y, z, v);
    return v;
}

// A scratch image: densely packed over the whole buffer.
struct ScratchShape {
    std::int32_t width, height, planes;
};

inline std::ptrdiff_t scratchIndex(const ScratchShape& s, std::int32_t x, std::int32_t y, std::int32_t z) {
    return std::ptrdiff_t(s.planes) * (std::ptrdiff_t(s.width) * y + x) + z;
}

template <typename Sample>
inline std::int32_t readScratch(const void* memory, const ScratchShape& s, std::int32_t x,
                                std::int32_t y, std::int32_t z) {
    if (z < 0 || z >= s.planes) return 0;
    x = std::clamp(x, 0, s.width - 1);
    y = std::clamp(y, 0, s.height - 1);
    return static_cast<const Sample*>(memory)[scratchIndex(s, x, y, z)];
}

template <typename Sample>
inline std::int32_t writeScratch(void* memory, const ScratchShape& s, std::int32_t x, std::int32_t y,
                                 std::int32_t z, std::int32_t v) {
    v = std::clamp(v, 0, sampleMax<Sample>());
    if (x < 0 || x >= s.width || y < 0 || y >= s.height || z < 0 || z >= s.planes) return v;
    static_cast<Sample*>(memory)[scratchIndex(s, x, y, z)] = Sample(v);
    return v;
}

}  // namespace vel::effect::rules
