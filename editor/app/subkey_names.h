// The names of a registry key's subkeys.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// In the order the registry gives them; a name that cannot be read is passed over.
std::vector<std::wstring> SubkeyNames(HKEY key);
