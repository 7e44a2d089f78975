// The blur on contiguous memory, kLanes lines per sweep.
//
// Every line runs the same five steps as the reference: causal warm-up,
// causal pass, mirrored tail written into S, anticausal warm-up, anticausal
// pass. A group of lines first copies the part of S it can read into a
// lane-major buffer; the tail's stores update that buffer as they would
// update S, so later reads see them. T's causal values live in a second
// lane-major buffer. Only after the per-line cancel checks are the results
// committed to memory, line by line, exactly as far as the reference would
// have got: finished lines in full, the cancelled line with its causal
// values only, later lines not at all.
#include "fast_blur.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "fast_blur_avx2.h"
#include "sse2_lanes.h"

namespace vel::effect {
namespace sse2 {

#include "fast_blur_passes.inc"

}  // namespace sse2

FastBlur::FastBlur(const FastBlurJob& job) : job_(job) {
    const TileGeometry& tile = job.run->tile;
    const BlurCoefficients& k = job.coefficients;
    // The longest stretch of S a line reads: the line plus warm-up and tail.
    const std::size_t positions =
        static_cast<std::size_t>(std::max(tile.xEnd - tile.xStart, tile.bufferHeight)) +
        static_cast<std::size_t>(k.warmUp + k.tailLength) + 2;
    // One buffer per lane group of a vertical strip: a strip's columns'
    // worth of lanes at any lane width.
    positions_ = static_cast<std::ptrdiff_t>(positions);
    const std::size_t total = positions * sse2::kStripColumns;
    sLanes_.reset(new (std::nothrow) std::int32_t[total]);
    tLanes_.reset(new (std::nothrow) std::int32_t[total]);
    // One channel's plane, in strips, over the rows the column pass reads.
    const std::size_t strips =
        static_cast<std::size_t>(tile.xEnd - tile.xStart + sse2::kStripColumns - 1) /
        sse2::kStripColumns;
    const std::size_t rows = static_cast<std::size_t>(tile.yEnd - tile.yStart) +
                             static_cast<std::size_t>(k.warmUp + k.tailLength) + 2;
    const std::size_t sampleBytes = job.run->format.imageMode >= 10 ? 2 : 1;
    plane_.reset(
        new (std::nothrow) unsigned char[strips * sse2::kStripColumns * rows * sampleBytes]);
}

void FastBlur::run(EffectServices& services) {
    static const bool wide = avx2LanesAvailable();
    if (wide && job_.lanes != LaneChoice::baseline) {
        blurWithAvx2Lanes(job_, services, sLanes_.get(), tLanes_.get(), positions_, plane_.get());
    } else {
        sse2::blurWithLanes<Sse2Lanes>(job_, services, sLanes_.get(), tLanes_.get(),
                                       positions_ * sse2::LaneFilter<Sse2Lanes>::kLanes,
                                       plane_.get());
    }
}

}  // namespace vel::effect
