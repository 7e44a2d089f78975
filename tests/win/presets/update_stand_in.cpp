// A stand-in for the update library, for tests only (never shipped): it
// exports the entry points the filter looks up, does nothing else and
// records every call, which a test reads through stand_in_calls. Built a
// second time without the check entry point (VEL_WITHOUT_CHECK).
#include <string>

namespace {

std::string gCalls;

void record(const std::string& call) { gCalls += call + "\n"; }

}  // namespace

#define STAND_IN_EXPORT extern "C" __declspec(dllexport)

STAND_IN_EXPORT void __cdecl win_sparkle_set_app_detailsA(const char* company, const char* application,
                                                          const char* version) {
    record(std::string("set_app_detailsA ") + company + "|" + application + "|" + version);
}
STAND_IN_EXPORT void __cdecl win_sparkle_set_registry_path(const char* path) {
    record(std::string("set_registry_path ") + path);
}
STAND_IN_EXPORT void __cdecl win_sparkle_set_appcast_url(const char* url) {
    record(std::string("set_appcast_url ") + url);
}
STAND_IN_EXPORT void __cdecl win_sparkle_init() { record("init"); }
STAND_IN_EXPORT void __cdecl win_sparkle_cleanup() { record("cleanup"); }
#ifndef VEL_WITHOUT_CHECK
STAND_IN_EXPORT void __cdecl win_sparkle_check_update_with_ui() { record("check_update_with_ui"); }
#endif

STAND_IN_EXPORT const char* __cdecl stand_in_calls() { return gCalls.c_str(); }
STAND_IN_EXPORT void __cdecl stand_in_reset() { gCalls.clear(); }
