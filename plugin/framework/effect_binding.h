// The softening effect attached to the framework: its handler table and the
// control values a parameter block starts with.
#pragma once

#include "events.h"
#include "parameter_block.h"

namespace vel {

// Init, Control, Start, Process (the fast path) and Finish of the effect.
const EffectHandlers& softeningEffectHandlers();

// Gives a new block's effect controls the dialog's defaults, so that a run
// which never saw the dialog processes with them rather than with zeros.
void applyEffectControlDefaults(ParameterBlock& block);

}  // namespace vel
