// A minimal scripting-descriptor store: integer values under four-character
// keys, kept in a block of the host's memory so the plug-in can dispose of
// it through the handle suite as the protocol expects.
#pragma once

#include "host_memory.h"
#include "pi_descriptor.h"

#include <map>

namespace pshost {

using ScriptValues = std::map<ps::DescriptorKeyID, ps::int32>;

// The key for control index i: its four decimal digits, '0012' for 12.
ps::DescriptorKeyID controlKey(int index);

// Writes `values` into a new block (null when it cannot be had).
ps::PIDescriptorHandle storeScriptValues(HostMemory& memory, const ScriptValues& values);
// Reads a block written by storeScriptValues (or by the write suite).
ScriptValues loadScriptValues(HostMemory& memory, ps::PIDescriptorHandle descriptor);

}  // namespace pshost
