// The blur passes with 256-bit lanes, for processors that have them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effect_services.h"
#include "fast_blur.h"

namespace vel::effect {

// True when the processor and the system run 256-bit instructions.
bool avx2LanesAvailable();

// sLanes and tLanes hold `positions` entries for each of a vertical strip's
// columns; plane holds one channel of the tile (see FastBlur).
void blurWithAvx2Lanes(const FastBlurJob& job, EffectServices& svc, std::int32_t* sLanes,
                       std::int32_t* tLanes, std::ptrdiff_t positions, void* plane);

}  // namespace vel::effect
