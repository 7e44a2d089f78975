// The host version a registry subkey name stands for.
#pragma once

#include <string>

namespace dirwarden {

// The name's leading decimal number ("11.0" → 11, "7" → 7, none → 0); the
// Corel names "X4" to "X9" give 14 to 19.
double versionFromKeyName(const std::string& name);

}  // namespace dirwarden
