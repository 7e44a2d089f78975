// The softening effect's EventProcess arithmetic written the plain way: one
// sample at a time through the pixel accessors, in exactly the order of the
// effect's definition. It is the oracle the fast implementation is held to.
#pragma once

#include "effect_run.h"
#include "effect_services.h"
#include "pixel_access.h"

namespace vel::effect {

// Runs the whole handler (mode check, premultiplication, blur, division,
// style, opacity, progress pictures, yields and the final pause) and answers
// the handler's result.
int runReferenceEffect(const EffectRun& run, PixelAccess& pixels, EffectServices& services);

// The handler's opening steps, shared by the reference and the fast path:
// the mode check with its message, the first progress picture, and the
// cases that leave the tile as it is. True when there is work to do.
bool effectHasWork(const EffectRun& run, EffectServices& services);

}  // namespace vel::effect
