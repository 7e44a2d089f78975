// The fast blur's buffers and its choice of vector width; the passes
// themselves are in fast_blur_passes.inc, compiled once per width.
#include "fast_blur.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>

#include "fast_blur_wide.h"
#include "image_modes.h"
#include "sample_transpose.h"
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
    const std::size_t columns = static_cast<std::size_t>(tile.xEnd - tile.xStart);
    // Pixels of blurred channels only: every channel is blurred at once, in
    // place, and no plane is needed.
    allChannels_ = job.buffers->output.pixelStride == job.channels &&
                   tile.bufferPlanes == job.channels && job.channels <= kMostSweptChannels;
    if (allChannels_) {
        // The tail and the anticausal warm-up read at most this many
        // positions back from a line's end.
        const std::size_t keptPositions =
            static_cast<std::size_t>(std::max(k.warmUp + 1, k.tailLength)) + 1;
        keptBytes_ = static_cast<std::ptrdiff_t>(keptPositions * kColumnSamples * sampleBytes);
        // A band holds one register's worth of bytes per sample of a row.
        bandBytes_ = static_cast<std::ptrdiff_t>(columns * static_cast<std::size_t>(job.channels) * 16);
        states_.reset(new (std::nothrow) double[workers * 3 * kColumnSamples]);
        kept_.reset(new (std::nothrow) unsigned char[workers * static_cast<std::size_t>(keptBytes_)]);
        band_.reset(new (std::nothrow) unsigned char[workers * static_cast<std::size_t>(bandBytes_)]);
        return;
    }
    // The longest stretch of S a line reads: the line plus warm-up and tail.
    const std::size_t positions = std::max(columns, static_cast<std::size_t>(tile.bufferHeight)) +
                                  static_cast<std::size_t>(k.warmUp + k.tailLength) + 2;
    // One buffer per lane group of a vertical strip: a strip's columns'
    // worth of lanes at any lane width.
    positions_ = static_cast<std::ptrdiff_t>(positions);
    const std::size_t perWorker = positions * sse2::kStripColumns;
    perWorker_ = static_cast<std::ptrdiff_t>(perWorker);
    sLanes_.reset(new (std::nothrow) std::int32_t[perWorker * workers]);
    tLanes_.reset(new (std::nothrow) std::int32_t[perWorker * workers]);
    // One channel's plane, in strips, over the rows the column pass reads.
    const std::size_t strips = (columns + sse2::kStripColumns - 1) / sse2::kStripColumns;
    const std::size_t rows = static_cast<std::size_t>(tile.yEnd - tile.yStart) +
                             static_cast<std::size_t>(k.warmUp + k.tailLength) + 2;
    plane_.reset(
        new (std::nothrow) unsigned char[strips * sse2::kStripColumns * rows * sampleBytes]);
}

bool FastBlur::readsScratch() const {
    const TileGeometry& tile = job_.run->tile;
    return !allChannels_ || tile.yStart > 0 || tile.yEnd < tile.bufferHeight;
}

bool FastBlur::run(EffectServices& services, WorkerPool& pool) {
    static const bool avx2 = avx2LanesAvailable();
    static const bool avx512 = avx512LanesAvailable();
    const BlurBuffers buffers{
        sLanes_.get(),
        tLanes_.get(),
        positions_,
        perWorker_,
        SweepBuffers{states_.get(), kept_.get(), keptBytes_, band_.get(), bandBytes_},
        plane_.get()};
    if (avx512 && job_.lanes == LaneChoice::widest)
        return blurWithAvx512Lanes(job_, services, pool, buffers);
    if (avx2 && job_.lanes != LaneChoice::baseline)
        return blurWithAvx2Lanes(job_, services, pool, buffers);
    return sse2::blurWithLanes<Sse2Lanes>(job_, services, pool, buffers);
}

}  // namespace vel::effect
