// The softening effect's handlers are not attached yet: every event gets the
// answer of an effect without handlers (events.h).
#include "module_effect.h"

namespace vel {

const EffectHandlers* moduleEffect() { return nullptr; }

}  // namespace vel
