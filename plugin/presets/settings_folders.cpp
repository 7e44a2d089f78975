// The folder rules of the first set-up.
#include "settings_folders.h"

#include <cctype>

namespace vel {

namespace {

// Version class 0 means unknown, so presetsBesideModule excludes it: unknown systems use the
// common data folder and get the update check.
constexpr std::int32_t kLastWindows9x = 6;
constexpr std::int32_t kWindows2000 = 8;

bool isDriveRoot(const std::string& path) {
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
           (path[2] == '\\' || path[2] == '/');
}

// Accepts a path that starts with exactly two backslashes, such as \\server\share; three
// backslashes are refused.
bool isNetworkPath(const std::string& path) {
    return path.size() >= 3 && path[0] == '\\' && path[1] == '\\' && path[2] != '\\';
}

}  // namespace

bool presetsBesideModule(std::int32_t versionClass) {
    return versionClass != 0 && versionClass <= kLastWindows9x;
}

bool updateCheckSupported(std::int32_t versionClass) {
    return versionClass == 0 || versionClass >= kWindows2000;
}

std::string presetsFolderFor(std::int32_t versionClass, const SettingsNames& names,
                             const std::string& pluginFolder, const std::string& commonDataFolder) {
    if (presetsBesideModule(versionClass)) return pluginFolder + kPresetsBesideModule;
    return commonDataFolder + names.presetsBelowCommonData;
}

std::string updateLibraryPath(const std::string& installFolder) {
    if (!isDriveRoot(installFolder) && !isNetworkPath(installFolder)) return {};
    return installFolder + "\\" + kUpdateLibraryFile;
}

}  // namespace vel
