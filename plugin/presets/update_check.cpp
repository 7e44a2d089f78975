// The update library's six entry points, looked up by name.
#include "update_check.h"

#include <windows.h>

#include "dialog_services.h"
#include "maker.h"
#include "settings_folders.h"

namespace vel {

#ifndef _WIN64

namespace {

constexpr char kErrorTitle[] = "WinSparkle Error";

// The library's functions use the C calling convention.
using SetText = void(__cdecl*)(const char*);
using SetDetails = void(__cdecl*)(const char*, const char*, const char*);
using Action = void(__cdecl*)();

struct UpdateLibrary {
    HMODULE module = nullptr;
    SetText setAppcastUrl = nullptr;
    Action init = nullptr;
    Action cleanup = nullptr;
    SetDetails setAppDetails = nullptr;
    SetText setRegistryPath = nullptr;
    Action checkUpdateWithUi = nullptr;
};

// Lives while the module stays loaded, like the dialog between runs.
UpdateLibrary gLibrary;

template <typename Function>
bool lookUp(Function& function, const char* name) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(gLibrary.module, name)));
    return function != nullptr;
}

bool lookUpAll() {
    // Every look-up runs, so the library keeps whatever it offers.
    bool all = lookUp(gLibrary.setAppcastUrl, "win_sparkle_set_appcast_url");
    all &= lookUp(gLibrary.init, "win_sparkle_init");
    all &= lookUp(gLibrary.cleanup, "win_sparkle_cleanup");
    all &= lookUp(gLibrary.setAppDetails, "win_sparkle_set_app_detailsA");
    all &= lookUp(gLibrary.setRegistryPath, "win_sparkle_set_registry_path");
    all &= lookUp(gLibrary.checkUpdateWithUi, "win_sparkle_check_update_with_ui");
    return all;
}

HMODULE loadFrom(const char* installFolder) {
    const std::string path = updateLibraryPath(installFolder ? installFolder : "");
    if (path.empty()) return nullptr;
    // Its own dependencies are looked for beside it, not in the host's folders.
    return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

void startUpdateCheck(const char* installFolder) {
    // A set-up repeated by runs without the dialog must not leak the
    // library (and the threads it started) of the run before.
    stopUpdateCheck();
    gLibrary.module = loadFrom(installFolder);
    // No library (a module copied by hand, a host without our installer):
    // the update offer is simply not made. Only a library that is there but
    // broken is worth a word.
    if (!gLibrary.module) return;
    if (!lookUpAll()) {
        messageBox(MB_OK, kErrorTitle, "%s", "Some of the WinSparkle.dll functions couldn't be loaded.");
        return;
    }
    gLibrary.setAppDetails(kUpdateCompany, kUpdateApplication, kUpdateVersion);
    gLibrary.setRegistryPath(kUpdateSettingsKey);
    gLibrary.setAppcastUrl(maker::kUpdateFeedUrl);
    gLibrary.init();
}

void offerUpdateCheck() {
    if (!gLibrary.module) return;
    if (messageBox(MB_YESNO, "Check for new version?", "%s",
                   "Would you like to check now if a new version of this plugin is available?") !=
        kAnswerYes)
        return;
    if (gLibrary.checkUpdateWithUi)
        gLibrary.checkUpdateWithUi();
    else
        messageBox(MB_OK, kErrorTitle, "%s",
                   "There was an error loading the WinSparkle.dll update framework. Sorry!");
}

void stopUpdateCheck() {
    if (!gLibrary.module) return;
    if (gLibrary.cleanup) gLibrary.cleanup();
    FreeLibrary(gLibrary.module);
    gLibrary = UpdateLibrary{};
}

bool updateLibraryLoaded() { return gLibrary.module != nullptr; }

#else  // the 64-bit module ships no update library

void startUpdateCheck(const char*) {}
void offerUpdateCheck() {}
void stopUpdateCheck() {}
bool updateLibraryLoaded() { return false; }

#endif

}  // namespace vel
