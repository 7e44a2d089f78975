// The first set-up on the Windows shell folders and registry.
#include "first_setup.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>

#include "dialog_hooks.h"
#include "dialog_services.h"
#include "filter_context.h"
#include "settings_folders.h"
#include "update_check.h"

namespace vel {

namespace {

#ifdef _WIN64
constexpr const SettingsNames& kNames = kSettingsNames64;
#else
constexpr const SettingsNames& kNames = kSettingsNames32;
#endif

// Without a trailing backslash; empty when the system has no such folder.
std::string commonDataFolder() {
    char folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return {};
    std::string path(folder);
    while (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

void storeText(char* field, std::size_t size, const std::string& text) {
    std::strncpy(field, text.c_str(), size - 1);
    field[size - 1] = 0;
}

// The folder the installer recorded; empty when the value is missing or
// unreadable, never a stale one from an earlier run.
void readInstallFolder(char* folder) {
    std::memset(folder, 0, kInstallFolderSize);
    setRegistryRoot(HKEY_LOCAL_MACHINE);
    setRegistryKey("%s", kNames.registryKey);
    if (readRegistryString(folder, std::int32_t(kInstallFolderSize), "%s", kInstallPathValue) != 0)
        std::memset(folder, 0, kInstallFolderSize);
}

}  // namespace

int runFirstSetup() {
    const PresetDialogHooks& hooks = presetDialogHooks();
    hooks.setHoverForAll(false);

    const std::int32_t version = hooks.getWindowsVersion();
    char* presets = presetsFolderIn(gContext.persistentData);
    char* install = installFolderIn(gContext.persistentData);
    const bool besideModule = presetsBesideModule(version);
    storeText(presets, kPresetsFolderSize,
              presetsFolderFor(version, kNames, gContext.texts[kTextPluginFolder],
                               besideModule ? std::string() : commonDataFolder()));
    if (!besideModule) readInstallFolder(install);

    stopUpdateCheck();
    if (!kNames.hasUpdateLibrary || !updateCheckSupported(version)) return 1;
    startUpdateCheck(install);
    return 1;
}

}  // namespace vel
