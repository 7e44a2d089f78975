// The fast blur's buffers and its choice of vector width; the passes
// themselves are in fast_blur_passes.inc, compiled once per width.
#include "fast_blur.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>

#include "fast_blur_avx2.h"
#include "image_modes.h"
#include "sse2_lanes.h"

namespace vel::effect {
namespace sse2 {

#include "fast_blur_passes.inc"

}  // namespace sse2

FastBlur::FastBlur(const FastBlurJob& job, int threads) : job_(job) {
    const TileGeometry& tile = job.run->tile;
    const BlurCoefficients& k = job.coefficients;
    const std::size_t workers = static_cast<std::size_t>(std::max(threads, 1));
    const std::size_t sampleBytes = bytesPerSampleForMode(job.run->format.imageMode);
    // Pixels of blurred channels only, as many as one row's lane group can
    // hold at the narrowest width: every channel is blurred at once, in
    // place, and no plane is needed.
    allChannels_ = job.buffers->output.pixelStride == job.channels &&
                   tile.bufferPlanes == job.channels &&
                   job.channels <= sse2::LaneFilter<Sse2Lanes>::kLanes;
    // The longest stretch of S a line in lanes reads: the line plus warm-up
    // and tail. Over all channels only rows go through the lanes.
    const int longest = allChannels_ ? tile.xEnd - tile.xStart
                                     : std::max(tile.xEnd - tile.xStart, tile.bufferHeight);
    const std::size_t positions =
        static_cast<std::size_t>(longest) + static_cast<std::size_t>(k.warmUp + k.tailLength) + 2;
    // One buffer per lane group of a strip of lines: a strip's worth of
    // lanes at any lane width.
    positions_ = static_cast<std::ptrdiff_t>(positions);
    const std::size_t perWorker = positions * sse2::kStripColumns;
    perWorker_ = static_cast<std::ptrdiff_t>(perWorker);
    sLanes_.reset(new (std::nothrow) std::int32_t[perWorker * workers]);
    tLanes_.reset(new (std::nothrow) std::int32_t[perWorker * workers]);
    if (allChannels_) {
        // The tail and the anticausal warm-up read at most this many rows
        // back from the tile's end.
        const std::size_t tailRows =
            static_cast<std::size_t>(std::max(k.warmUp + 1, k.tailLength)) + 1;
        tailBytes_ = static_cast<std::ptrdiff_t>(tailRows * kColumnSamples * sampleBytes);
        states_.reset(new (std::nothrow) double[workers * 3 * kColumnSamples]);
        tailRows_.reset(
            new (std::nothrow) unsigned char[workers * static_cast<std::size_t>(tailBytes_)]);
        return;
    }
    // One channel's plane, in strips, over the rows the column pass reads.
    const std::size_t strips =
        static_cast<std::size_t>(tile.xEnd - tile.xStart + sse2::kStripColumns - 1) /
        sse2::kStripColumns;
    const std::size_t rows = static_cast<std::size_t>(tile.yEnd - tile.yStart) +
                             static_cast<std::size_t>(k.warmUp + k.tailLength) + 2;
    plane_.reset(
        new (std::nothrow) unsigned char[strips * sse2::kStripColumns * rows * sampleBytes]);
}

bool FastBlur::run(EffectServices& services, WorkerPool& pool) {
    static const bool wide = avx2LanesAvailable();
    const BlurBuffers buffers{sLanes_.get(),
                              tLanes_.get(),
                              positions_,
                              perWorker_,
                              ColumnBuffers{states_.get(), tailRows_.get(), tailBytes_},
                              plane_.get()};
    if (wide && job_.lanes != LaneChoice::baseline)
        return blurWithAvx2Lanes(job_, services, pool, buffers);
    return sse2::blurWithLanes<Sse2Lanes>(job_, services, pool, buffers);
}

}  // namespace vel::effect
