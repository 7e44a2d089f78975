/*
 * Loads a filter library, looks up its entry procedure, and saves and restores the floating-point
 * control state around plug-in calls. load unloads any earlier module first, so one object holds
 * at most one library. A module that lacks the named entry stays loaded, with entry() null, until
 * unload or destruction.
 */
#include "plugin_module.h"

#include "wide_text.h"

#include <float.h>
#include <windows.h>

namespace pshost {

PluginModule::LoadResult PluginModule::load(const std::string& path, const std::string& entryPoint) {
    unload();
    // The system's error boxes are suppressed for the LoadLibraryW call only; the previous mode is
    // restored whether or not loading succeeded.
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryW(widen(path).c_str());
    SetErrorMode(previous);
    if (!module) return LoadResult::NoModule;
    module_ = module;
    entry_ = reinterpret_cast<ps::PluginMainProc>(
        reinterpret_cast<void*>(GetProcAddress(module, entryPoint.c_str())));
    return entry_ ? LoadResult::Loaded : LoadResult::NoEntryPoint;
}

void PluginModule::unload() {
    if (module_) FreeLibrary(static_cast<HMODULE>(module_));
    module_ = nullptr;
    entry_ = nullptr;
}

// _controlfp(0, 0) reads the control word without changing it, so saved_ holds the caller's state
// from before maskAll.
FloatingPointGuard::FloatingPointGuard() : saved_(_controlfp(0, 0)) { maskAll(); }

void FloatingPointGuard::maskAll() {
    _clearfp();
#if defined(_M_IX86) || defined(__i386__)
    _controlfp(_MCW_EM | _PC_64 | _RC_NEAR, _MCW_EM | _MCW_PC | _MCW_RC);
#else
    _controlfp(_MCW_EM | _RC_NEAR, _MCW_EM | _MCW_RC);
#endif
}

FloatingPointGuard::~FloatingPointGuard() {
    _clearfp();  // a flag the plug-in left raised must not trap once exceptions are unmasked again
#if defined(_M_IX86) || defined(__i386__)
    // On x86 the precision and infinity-control bits are restored as well; other targets restore
    // only the exception masks and rounding.
    _controlfp(saved_, _MCW_EM | _MCW_PC | _MCW_RC | _MCW_IC);
#else
    _controlfp(saved_, _MCW_EM | _MCW_RC);
#endif
}

}  // namespace pshost
