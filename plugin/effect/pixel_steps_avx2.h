// The per-pixel steps compiled for 256-bit registers (pixel_steps_avx2.cpp);
// fast_pixel_steps.cpp calls them where the processor has AVX2.
#pragma once

#include "effect_run.h"
#include "effect_services.h"
#include "image_buffers.h"
#include "worker_pool.h"

namespace vel::effect::avx2 {

bool premultiplyTile(const EffectRun& run, const ImageBuffers& buffers, WorkerPool& pool,
                     EffectServices& svc);
bool divideTile(const EffectRun& run, const ImageBuffers& buffers, WorkerPool& pool,
                EffectServices& svc);
bool styleAndOpacityTile(const EffectRun& run, const ImageBuffers& buffers, WorkerPool& pool,
                         EffectServices& svc);

}  // namespace vel::effect::avx2
