// The effect's per-sample access to the current request: source, output and
// scratch images 1-4, in an 8-bit and a 16-bit form. Every access clamps or
// drops what lies outside, so the effect may sample freely around a pixel.
// Plain loads and stores over FilterContext's geometry: no allocation and no
// host call, except the error report for a scratch image that is absent.
// Portable; the templates inline where a caller knows the sample width.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "filter_context.h"

namespace vel {

constexpr std::int32_t kSampleMax8 = 255;
constexpr std::int32_t kSampleMax16 = 32768;
// What some hosts take as the largest 16-bit sample (only a 32-bit concern).
constexpr std::int32_t kSampleMax16Narrow = 32767;

// The part of the buffer the host actually delivered around the tile, in
// buffer coordinates, ends exclusive. readSource clamps to it as well as to
// the buffer, so a tile whose input margin is smaller than the buffer never
// reads outside the host's input.
struct SourceWindow {
    std::int32_t left, top, right, bottom;
};
extern SourceWindow gSourceWindow;

// Called with 1-4 when the effect touches a scratch image that is absent.
// The platform side shows its error box; null stays silent.
using MissingScratchReport = void (*)(int index);
extern MissingScratchReport gMissingScratchReport;

// Largest sample writeOutput stores for an image mode: 255, or 32768 at
// 16 bits, 32767 instead for a 'PSP9' host when this is the 32-bit build.
std::int32_t outputSampleMax(int imageMode, std::uint32_t hostSig, bool thirtyTwoBitBuild);

// Installs the accessor set for the mode into `context` (readPolar included).
void installAccessors(FilterContext& context, int imageMode, std::uint32_t hostSig,
                      bool thirtyTwoBitBuild);

// sin and cos of a · 2π/1024, times r, truncated toward zero.
std::int32_t trigSin(std::int32_t angle, std::int32_t radius);
std::int32_t trigCos(std::int32_t angle, std::int32_t radius);

namespace pixels {

template <typename Sample>
inline std::int32_t load(const void* base, std::ptrdiff_t rowOffset, std::ptrdiff_t sample) {
    return reinterpret_cast<const Sample*>(static_cast<const std::uint8_t*>(base) + rowOffset)[sample];
}

template <typename Sample>
inline void store(void* base, std::ptrdiff_t rowOffset, std::ptrdiff_t sample, std::int32_t v) {
    reinterpret_cast<Sample*>(static_cast<std::uint8_t*>(base) + rowOffset)[sample] = Sample(v);
}

template <typename Sample>
constexpr std::int32_t sampleMax() {
    return sizeof(Sample) == 1 ? kSampleMax8 : kSampleMax16;
}

template <typename Sample>
inline std::int32_t readSource(const FilterContext& c, std::int32_t x, std::int32_t y,
                               std::int32_t z) {
    if (z < 0) return 0;
    if (z >= c.planes) {
        // A missing fourth plane reads as opaque. With a host mask but no
        // fourth plane, reading "plane 3" would land on the next pixel's
        // first sample, so it reads as opaque too.
        return z == 3 && c.planes < 4 ? sampleMax<Sample>() : 0;
    }
    x = std::clamp(x, std::max(0, gSourceWindow.left),
                   std::min(c.bufferWidth, gSourceWindow.right) - 1);
    y = std::clamp(y, std::max(0, gSourceWindow.top),
                   std::min(c.bufferHeight, gSourceWindow.bottom) - 1);
    return load<Sample>(c.MyAdjustedInData, std::ptrdiff_t(y - c.yStart) * c.inRowBytes,
                        std::ptrdiff_t(x - c.xStart) * c.inPixelStride + z);
}

template <typename Sample>
inline std::int32_t readOutput(const FilterContext& c, std::int32_t x, std::int32_t y,
                               std::int32_t z) {
    if (z < 0 || z >= c.planes) return 0;
    x = std::clamp(x, c.xStart, c.xEnd - 1);
    y = std::clamp(y, c.yStart, c.yEnd - 1);
    return load<Sample>(c.outData, std::ptrdiff_t(y - c.yStart) * c.outRowBytes,
                        std::ptrdiff_t(x - c.xStart) * c.outPixelStride + z);
}

template <typename Sample, std::int32_t Max>
inline std::int32_t writeOutput(FilterContext& c, std::int32_t x, std::int32_t y, std::int32_t z,
                                std::int32_t v) {
    v = std::clamp(v, 0, Max);
    if (x < c.xStart || x >= c.xEnd || y < c.yStart || y >= c.yEnd || z < 0 || z >= c.planes)
        return v;
    store<Sample>(c.outData, std::ptrdiff_t(y - c.yStart) * c.outRowBytes,
                  std::ptrdiff_t(x - c.xStart) * c.outPixelStride + z, v);
    return v;
}

inline std::ptrdiff_t scratchIndex(const FilterContext& c, std::int32_t x, std::int32_t y,
                                   std::int32_t z) {
    return std::ptrdiff_t(c.bufferPlanes) * (std::ptrdiff_t(c.bufferWidth) * y + x) + z;
}

template <typename Sample>
inline std::int32_t readScratch(const FilterContext& c, int index, std::int32_t x,
                                std::int32_t y, std::int32_t z) {
    const void* memory = c.scratch[index - 1].address;
    if (!memory) {
        if (gMissingScratchReport) gMissingScratchReport(index);
        return 0;
    }
    if (z < 0 || z >= c.bufferPlanes) return 0;
    x = std::clamp(x, 0, c.bufferWidth - 1);
    y = std::clamp(y, 0, c.bufferHeight - 1);
    return load<Sample>(memory, 0, scratchIndex(c, x, y, z));
}

template <typename Sample>
inline std::int32_t writeScratch(FilterContext& c, int index, std::int32_t x, std::int32_t y,
                                 std::int32_t z, std::int32_t v) {
    void* memory = c.scratch[index - 1].address;
    if (!memory) {
        if (gMissingScratchReport) gMissingScratchReport(index);
        return 0;
    }
    v = std::clamp(v, 0, sampleMax<Sample>());
    if (x < 0 || x >= c.bufferWidth || y < 0 || y >= c.bufferHeight || z < 0 ||
        z >= c.bufferPlanes)
        return v;
    store<Sample>(memory, 0, scratchIndex(c, x, y, z), v);
    return v;
}

}  // namespace pixels

}  // namespace vel
