// The blur passes with 256-bit lanes, for processors that have them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effect_services.h"
#include "fast_blur.h"

namespace vel::effect {

// True when the processor and the system run 256-bit instructions.
bool avx2LanesAvailable();

// sLanes and tLanes hold, for every thread, `positions` entries for each of
// a vertical strip's columns (perWorker in all); plane holds one channel of
// the tile (see FastBlur).
bool blurWithAvx2Lanes(const FastBlurJob& job, EffectServices& svc, WorkerPool& pool,
                       std::int32_t* sLanes, std::int32_t* tLanes, std::ptrdiff_t positions,
                       std::ptrdiff_t perWorker, void* plane);

}  // namespace vel::effect
