// The softening effect is the one this module ships with.
#include "module_effect.h"

#include "effect_binding.h"

namespace vel {

const EffectHandlers* moduleEffect() { return &softeningEffectHandlers(); }

}  // namespace vel
