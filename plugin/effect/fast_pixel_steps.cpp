// Premultiplication, division, style and opacity row by row on memory, in
// bands of rows spread over the pool's threads; the steps themselves are in
// fast_pixel_steps.inc, compiled once per instruction set.
// Each step is templated on the sample type and its maximum, so divisions by
// the maximum become multiplications and the style's switch is decided once
// per call rather than per sample.
#include "fast_pixel_steps.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

#include "image_modes.h"
#include "pixel_steps_avx2.h"
#include "style_blend.h"

namespace vel::effect {
namespace sse2 {

#include "fast_pixel_steps.inc"

}  // namespace sse2

namespace {

bool useAvx2(LaneChoice lanes) {
    static const bool available = avx2LanesAvailable();
    return available && lanes != LaneChoice::baseline;
}

}  // namespace

bool fastPremultiply(const EffectRun& run, const ImageBuffers& buffers, WorkerPool& pool,
                     EffectServices& svc, LaneChoice lanes) {
    if (useAvx2(lanes)) return avx2::premultiplyTile(run, buffers, pool, svc);
    return sse2::premultiplyTile(run, buffers, pool, svc);
}

bool fastDivideTransparency(const EffectRun& run, const ImageBuffers& buffers, WorkerPool& pool,
                            EffectServices& svc, LaneChoice lanes) {
    if (useAvx2(lanes)) return avx2::divideTile(run, buffers, pool, svc);
    return sse2::divideTile(run, buffers, pool, svc);
}

bool fastStyleAndOpacity(const EffectRun& run, const ImageBuffers& buffers, WorkerPool& pool,
                         EffectServices& svc, LaneChoice lanes) {
    if (useAvx2(lanes)) return avx2::styleAndOpacityTile(run, buffers, pool, svc);
    return sse2::styleAndOpacityTile(run, buffers, pool, svc);
}

}  // namespace vel::effect
