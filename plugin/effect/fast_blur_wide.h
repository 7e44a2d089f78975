// The blur passes with lanes wider than SSE2's, for processors that have them.
#pragma once

#include "effect_services.h"
#include "fast_blur.h"

namespace vel::effect {

// True when the processor and the system run 256-bit (AVX2) or 512-bit
// (AVX-512 F and VL) instructions.
bool avx2LanesAvailable();
bool avx512LanesAvailable();

bool blurWithAvx2Lanes(const FastBlurJob& job, EffectServices& svc, WorkerPool& pool,
                       const BlurBuffers& buffers);
bool blurWithAvx512Lanes(const FastBlurJob& job, EffectServices& svc, WorkerPool& pool,
                         const BlurBuffers& buffers);

}  // namespace vel::effect
