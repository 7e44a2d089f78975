/*
 * Finds the module that holds this code from the address of one of its own functions, without
 * changing its reference count, and keeps the handle and the path in function-local statics, so
 * each lookup runs once.
 */
#include "module_file.h"

namespace vel {

HINSTANCE moduleInstance() {
    static HMODULE module = [] {
        HMODULE found = nullptr;
        GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCSTR>(&moduleInstance), &found);
        return found;
    }();
    return module;
}

const char* modulePath() {
    static char path[MAX_PATH] = {};
    // The path is filled on the first call only; if the lookup fails, the buffer stays empty and
    // the next call tries again.
    if (!path[0]) GetModuleFileNameA(moduleInstance(), path, MAX_PATH);
    return path;
}

}  // namespace vel
