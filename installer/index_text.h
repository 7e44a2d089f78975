// The 1-based list positions the installer script passes as text.
#pragma once

#include <string>

namespace dirwarden {

// The text's leading decimal number (an optional sign, then digits); 0 when
// it starts with anything else. Values beyond the int range are clamped.
int indexFromText(const std::string& text);

}  // namespace dirwarden
