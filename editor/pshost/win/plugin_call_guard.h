// The host survives a module that faults: each call into the module runs
// under an exception registration of the host's own, scoped to that call.
// A fault that nothing inside the module handled unwinds the module's frames
// and becomes an EPhotoshopError in the host; faults the module handles
// itself, and everything outside the call, are left alone.
#pragma once

#include "pi_filter.h"

namespace pshost {

// The procedure the host calls in place of `entry` (one module at a time).
// On x86_64 the entry itself is answered: the 64-bit build has no guard.
ps::PluginMainProc GuardedEntry(ps::PluginMainProc entry);

}  // namespace pshost
