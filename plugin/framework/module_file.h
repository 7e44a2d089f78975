// The module file this code was loaded from (the .8bf, or a test program
// that links the framework directly).
#pragma once

#include <windows.h>

namespace vel {

HINSTANCE moduleInstance();

// Full path of the module file, ANSI.
const char* modulePath();

}  // namespace vel
