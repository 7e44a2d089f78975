// The installer's string stack as an x86-ansi NSIS installer keeps it: the
// call's string size and stack-top pointer, remembered at each export's
// entry, and the pop and push on them.
#pragma once

#include <string>

#include "nsis_plugin_api.h"

namespace dirwarden {

void beginCall(int stringSize, char* variables, nsis::stack_t** stackTop);

// The top text (at most 1023 characters), or "" when the stack is empty.
std::string popString();
// Puts `text`, cut to the string size less one, on top; nothing without a
// stack.
void pushString(const std::string& text);

}  // namespace dirwarden
