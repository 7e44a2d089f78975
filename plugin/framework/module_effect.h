// The effect this module ships with, attached at every entry.
#pragma once

#include "events.h"

namespace vel {

const EffectHandlers* moduleEffect();

}  // namespace vel
