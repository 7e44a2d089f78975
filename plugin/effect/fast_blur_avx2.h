// The blur passes with 256-bit lanes, for processors that have them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effect_services.h"
#include "fast_blur.h"

namespace vel::effect {

// True when the processor and the system run 256-bit instructions.
bool avx2LanesAvailable();

bool blurWithAvx2Lanes(const FastBlurJob& job, EffectServices& svc, WorkerPool& pool,
                       const BlurBuffers& buffers);

}  // namespace vel::effect
