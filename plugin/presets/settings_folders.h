// Where the filter keeps its presets, where it finds its installation and
// the update library, by build and by Windows version class (numbered as
// getWindowsVersion numbers them: 1-6 Win32s and Windows 95/98/Me, 7 NT 4,
// 8 Windows 2000, 9 XP and so on; 0 when unknown). Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vel {

// The names that differ between the 32-bit and the 64-bit module.
struct SettingsNames {
    const char* registryKey;             // below the local-machine root
    const char* presetsBelowCommonData;  // appended to the common application-data folder
    bool hasUpdateLibrary;
};

inline constexpr SettingsNames kSettingsNames32{
    "Software\\corvanthelmist\\Velutine 2", "\\corvanthelmist\\Velutine 2\\Presets", true};
inline constexpr SettingsNames kSettingsNames64{
    "Software\\corvanthelmist\\Velutine 2 64-bit", "\\corvanthelmist\\Velutine 2 64-bit\\Presets",
    false};

inline constexpr char kInstallPathValue[] = "InstallPath";
inline constexpr char kPresetsBesideModule[] = "Presets";

// What the update library is told about us.
inline constexpr char kUpdateLibraryFile[] = "WinSparkle.dll";
inline constexpr char kUpdateSettingsKey[] = "Software\\corvanthelmist\\Velutine 2\\WinSparkle";
inline constexpr char kUpdateCompany[] = "corvanthelmist";
inline constexpr char kUpdateApplication[] = "Velutine";
inline constexpr char kUpdateVersion[] = "2.11";

// Win32s and Windows 95/98/Me have no common application-data folder and
// no per-machine registry worth reading: presets live beside the module.
bool presetsBesideModule(std::int32_t versionClass);

// The update library needs Windows 2000 or later (or a system too new to
// be classed).
bool updateCheckSupported(std::int32_t versionClass);

// `pluginFolder` ends in a backslash; `commonDataFolder` has none (empty
// when the system has none).
std::string presetsFolderFor(std::int32_t versionClass, const SettingsNames& names,
                             const std::string& pluginFolder, const std::string& commonDataFolder);

// The update library inside the installation folder; empty unless the
// folder is an absolute path, so that a missing or odd registry value can
// never make us load a library named relative to the current drive or
// folder.
std::string updateLibraryPath(const std::string& installFolder);

// The two folders live in the effect's persistent data (kept by the host
// between runs); the bytes from kSettingsFoldersEnd on are the effect's.
constexpr std::size_t kPresetsFolderSize = 512;
constexpr std::size_t kInstallFolderSize = 256;
constexpr std::size_t kPresetsFolderOffset = 0;
constexpr std::size_t kInstallFolderOffset = kPresetsFolderOffset + kPresetsFolderSize;
constexpr std::size_t kSettingsFoldersEnd = kInstallFolderOffset + kInstallFolderSize;

inline char* presetsFolderIn(std::uint8_t* persistentData) {
    return reinterpret_cast<char*>(persistentData + kPresetsFolderOffset);
}
inline char* installFolderIn(std::uint8_t* persistentData) {
    return reinterpret_cast<char*>(persistentData + kInstallFolderOffset);
}

}  // namespace vel
