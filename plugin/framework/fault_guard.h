// Catches processor faults (access violations, integer division by zero and
// the other error-severity system exceptions) raised inside one call and
// returns to the caller instead of ending the host's process.
//
// The guard lives in the guarded call's own frame and nowhere else: on i686
// a registration in the thread's exception chain, on x86_64 the unwind
// information of a small wrapper. Whatever a nearer frame handles (a host
// callback that checks a pointer with its own handler) never reaches it, and
// exceptions that are not system faults (a host's C++ exception, raised in a
// callback and caught by the host outside our call) pass by untouched.
#pragma once

#include <cstdint>

namespace vel {

using GuardedCall = void (*)(void* argument);

// Runs when an exception that someone further out handles unwinds through
// the guard, before the frames of the call are gone: the last chance to leave
// the module fit for its next call.
using UnwindNotice = void (*)(void* argument);

// Which exception codes a guard takes; null: the system's error-severity
// codes (0xC...), which is what the module's guards take.
using TakesCode = bool (*)(std::uint32_t code);

// Runs call(argument). Returns 0 when it finished, else the exception code of
// the fault that ended it. Guards nest; the innermost one catches. A C++
// exception thrown by the call leaves the guard and is thrown on from here.
std::uint32_t runGuarded(GuardedCall call, void* argument, UnwindNotice unwound = nullptr,
                         TakesCode takes = nullptr);

}  // namespace vel
