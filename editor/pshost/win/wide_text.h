// UTF-8 inside the program, UTF-16 at the Windows API.
#pragma once

#include <string>

namespace pshost {
std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& wide);
}  // namespace pshost
