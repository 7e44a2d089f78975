// How failures reach the user: message boxes from the string table, the
// exception texts, and the trace boxes of a debugging build of the flags.
#pragma once

#include <cstdint>

namespace vel {

// String `id` in a task-modal error box captioned with string 2, owned by
// the filter dialog while it is open. Returns the button pressed.
int showErrorString(int id);

// A "Filter trace" box, only when the parameter block's flags ask for one.
void traceMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The message for a fault code, or null for a code without one.
const char* exceptionMessage(std::uint32_t code);

// The event dispatcher's view of a fault: shows "Error Message" with the
// code's text and answers true (handled) for the listed codes, true without a
// box for a console break, false for anything else.
bool describeException(std::uint32_t code);

// The entry point's last resort: "Sorry, a framework error occured."
void showFrameworkError();

}  // namespace vel
