// The per-pixel steps of the run on the request's memory directly: the
// premultiplication and division by transparency around the blur, and the
// style blend and opacity mix after it. Same arithmetic, same progress calls
// as the reference.
#pragma once

#include "effect_run.h"
#include "effect_services.h"
#include "image_buffers.h"

namespace vel::effect {

void fastPremultiply(const EffectRun& run, const ImageBuffers& buffers, EffectServices& svc);
void fastDivideTransparency(const EffectRun& run, const ImageBuffers& buffers, EffectServices& svc);
// The style step, the "progress80.bmp" picture and the opacity step, done
// in one sweep over the tile (the opacity's row progress follows in order).
void fastStyleAndOpacity(const EffectRun& run, const ImageBuffers& buffers, EffectServices& svc);

}  // namespace vel::effect
