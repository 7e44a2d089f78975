// The effect's per-sample access to the current request: source, output and
// scratch images 1-4, in an 8-bit and a 16-bit form. Every access clamps or
// drops what lies outside, so the effect may sample freely around a pixel.
// The rules themselves are accessor_rules.h, shared with the effect's own
// buffer access; here they are bound to FilterContext's geometry: no
// allocation and no host call, except the error report for a scratch image
// that is absent. Portable; the templates inline where a caller knows the
// sample width.
#pragma once

#include <cstdint>

#include "accessor_rules.h"
#include "filter_context.h"

namespace vel {

using effect::kSampleMax8;
using effect::kSampleMax16;
// What some hosts take as the largest 16-bit sample (only a 32-bit concern).
constexpr std::int32_t kSampleMax16Narrow = 32767;

// The part of the buffer the host actually delivered around the tile, in
// buffer coordinates, ends exclusive. readSource clamps to it as well as to
// the buffer, so a tile whose input margin is smaller than the buffer never
// reads outside the host's input.
using SourceWindow = effect::Area;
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

namespace rules = effect::rules;

inline effect::Area tileArea(const FilterContext& c) { return {c.xStart, c.yStart, c.xEnd, c.yEnd}; }

template <typename Sample>
inline std::int32_t readSource(const FilterContext& c, std::int32_t x, std::int32_t y,
                               std::int32_t z) {
    const effect::Area buffer{0, 0, c.bufferWidth, c.bufferHeight};
    return rules::readSource<Sample>({c.MyAdjustedInData, c.inRowBytes, c.inPixelStride}, c.planes,
                                     rules::intersect(buffer, gSourceWindow), c.xStart, c.yStart, x, y, z);
}

template <typename Sample>
inline std::int32_t readOutput(const FilterContext& c, std::int32_t x, std::int32_t y,
                               std::int32_t z) {
    return rules::readOutput<Sample>({c.outData, c.outRowBytes, c.outPixelStride}, c.planes,
                                     tileArea(c), x, y, z);
}

template <typename Sample, std::int32_t Max>
inline std::int32_t writeOutput(FilterContext& c, std::int32_t x, std::int32_t y, std::int32_t z,
                                std::int32_t v) {
    return rules::writeOutput<Sample>({c.outData, c.outRowBytes, c.outPixelStride}, c.planes,
                                      tileArea(c), Max, x, y, z, v);
}

template <typename Sample>
inline std::int32_t readScratch(const FilterContext& c, int index, std::int32_t x,
                                std::int32_t y, std::int32_t z) {
    const void* memory = c.scratch[index - 1].address;
    if (!memory) {
        if (gMissingScratchReport) gMissingScratchReport(index);
        return 0;
    }
    return rules::readScratch<Sample>(memory, {c.bufferWidth, c.bufferHeight, c.bufferPlanes}, x, y, z);
}

template <typename Sample>
inline std::int32_t writeScratch(FilterContext& c, int index, std::int32_t x, std::int32_t y,
                                 std::int32_t z, std::int32_t v) {
    void* memory = c.scratch[index - 1].address;
    if (!memory) {
        if (gMissingScratchReport) gMissingScratchReport(index);
        return 0;
    }
    return rules::writeScratch<Sample>(memory, {c.bufferWidth, c.bufferHeight, c.bufferPlanes}, x, y, z, v);
}

}  // namespace pixels

}  // namespace vel
