// The per-pixel steps of the run on the request's memory directly: the
// premultiplication and division by transparency around the blur, and the
// style blend and opacity mix after it. Same arithmetic as the reference,
// progress in its ranges from the calling thread. Each answers false when a
// cancel in the final run ended it (the preview goes on, as the reference does).
#pragma once

#include "effect_run.h"
#include "effect_services.h"
#include "image_buffers.h"
#include "lane_choice.h"
#include "worker_pool.h"

namespace vel::effect {

bool fastPremultiply(const EffectRun& run, const ImageBuffers& buffers, WorkerPool& pool,
                     EffectServices& svc, LaneChoice lanes);
bool fastDivideTransparency(const EffectRun& run, const ImageBuffers& buffers, WorkerPool& pool,
                            EffectServices& svc, LaneChoice lanes);
// The style step, the "progress80.bmp" picture and the opacity step, done
// in one sweep over the tile.
bool fastStyleAndOpacity(const EffectRun& run, const ImageBuffers& buffers, WorkerPool& pool,
                         EffectServices& svc, LaneChoice lanes);

}  // namespace vel::effect
