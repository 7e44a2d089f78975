// The plug-in list's view of the Windows file system.
#pragma once

#include "plugin_list.h"

namespace pshost {

class WindowsModuleFiles : public ModuleFileSystem {
public:
    std::vector<Match> find(const std::string& pattern) override;
    bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes) override;
};

}  // namespace pshost
