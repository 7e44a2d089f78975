// Catches processor faults (access violations, integer division by zero and
// the other error-severity exceptions) raised inside one call on the calling
// thread and returns to the caller instead of ending the host's process.
#pragma once

#include <cstdint>

namespace vel {

using GuardedCall = void (*)(void* argument);

// Runs call(argument). Returns 0 when it finished, else the exception code of
// the fault that ended it. Guards nest; the innermost one catches.
std::uint32_t runGuarded(GuardedCall call, void* argument);

}  // namespace vel
