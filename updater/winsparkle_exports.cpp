// The six entry points filter modules call, by the names and C signatures
// the update library publishes. Nothing here throws past the caller, and
// cleanup returns only once no thread of ours runs.
#include <windows.h>

#include <string>

#include "update_service.h"

using vel::updater::UpdateService;

namespace {

template <typename Call>
void guarded(Call call) noexcept {
    try {
        call();
    } catch (...) {
        // An update check that cannot run must not take its host down.
    }
}

std::string textOf(const char* text) { return text ? text : ""; }

}  // namespace

extern "C" {

__declspec(dllexport) void __cdecl win_sparkle_set_app_detailsA(const char* company, const char* application,
                                                                const char* version) {
    guarded([&] { UpdateService::instance().setDetails(textOf(company), textOf(application), textOf(version)); });
}

__declspec(dllexport) void __cdecl win_sparkle_set_registry_path(const char* path) {
    guarded([&] { UpdateService::instance().setRegistryPath(textOf(path)); });
}

__declspec(dllexport) void __cdecl win_sparkle_set_appcast_url(const char* url) {
    guarded([&] { UpdateService::instance().setFeedUrl(textOf(url)); });
}

__declspec(dllexport) void __cdecl win_sparkle_init() {
    guarded([] { UpdateService::instance().start(); });
}

__declspec(dllexport) void __cdecl win_sparkle_check_update_with_ui() {
    guarded([] { UpdateService::instance().checkWithUi(); });
}

__declspec(dllexport) void __cdecl win_sparkle_cleanup() {
    guarded([] { UpdateService::instance().shutDown(); });
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        UpdateService::instance().library = instance;
    }
    return TRUE;
}

}  // extern "C"
