// The blur passes with lanes wider than SSE2's, for processors that have them.
#pragma once

#include "effect_services.h"
#include "fast_blur.h"

namespace vel::effect {

bool blurWithAvx2Lanes(const FastBlurJob& job, EffectServices& svc, WorkerPool& pool,
                       const BlurBuffers& buffers);
bool blurWithAvx512Lanes(const FastBlurJob& job, EffectServices& svc, WorkerPool& pool,
                         const BlurBuffers& buffers);

}  // namespace vel::effect
