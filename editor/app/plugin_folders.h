// The folders where filter modules may be installed: the "InstallPath" of
// every product under the maker's and two other vendors' registry keys,
// then every subfolder of the program's own folder.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> CollectPluginFolders();
