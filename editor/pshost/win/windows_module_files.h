// The plug-in list's view of the Windows file system.
#pragma once

#include "plugin_list.h"

namespace pshost {

// The modules this build can load: a process runs code of its own machine type only.
#ifdef _WIN64
inline constexpr ModuleMachine kThisBuildsModules = kAmd64Modules;
#else
inline constexpr ModuleMachine kThisBuildsModules = kI386Modules;
#endif

class WindowsModuleFiles : public ModuleFileSystem {
public:
    std::vector<Match> find(const std::string& pattern) override;
    bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes) override;
    std::string ansiToUtf8(const std::string& text) override;
};

}  // namespace pshost
