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

}  // namespace vel::effect
