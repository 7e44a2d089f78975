// Read-only registry helpers that take one path text: "HKLM\" or "HKCU\"
// names the root, the rest is the subkey. Any other root reads as missing.
// `view64` opens keys in the 64-bit view, otherwise in the default one.
#pragma once

#include <string>
#include <vector>

namespace dirwarden {

bool regKeyExists(const std::string& path, bool view64);
// "" as the value name is the key's default value.
bool regValueExists(const std::string& path, const std::string& valueName, bool view64);
// The value's text, or "" when the key or value is missing.
std::string regGetValue(const std::string& path, const std::string& valueName, bool view64);
// The subkeys that can themselves be opened, in enumeration order.
std::vector<std::string> getRegSubKeys(const std::string& path, bool view64);

}  // namespace dirwarden
