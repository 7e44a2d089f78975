// Reading the plug-in folders out of an "ulead32.ini" text. Pure, so any
// bytes can be thrown at it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dirwarden {

// The folders named by "PLUGINDIR<n>=" lines of every "[PLUG IN]" section,
// in file order. A section runs to the first empty line; lines are read
// with room for 511 characters, a longer one going on as the next line.
std::vector<std::string> uleadPluginFolders(const char* text, std::size_t size);

}  // namespace dirwarden
