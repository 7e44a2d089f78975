// A filter module loaded for a run: the library and its entry procedure,
// released when the object goes. Also the floating-point state a run keeps.
#pragma once

#include "pi_filter.h"

#include <string>

namespace pshost {

class PluginModule {
public:
    PluginModule() = default;
    ~PluginModule() { unload(); }
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    enum class LoadResult { Loaded, NoModule, NoEntryPoint };
    // Loads without the system's error boxes for missing or damaged files.
    LoadResult load(const std::string& path, const std::string& entryPoint);
    void unload();
    ps::PluginMainProc entry() const { return entry_; }
    bool loaded() const { return module_ != nullptr; }

private:
    void* module_ = nullptr;  // HMODULE
    ps::PluginMainProc entry_ = nullptr;
};

// Saves the floating-point control state and masks every exception (x87:
// 64-bit precision, round to nearest) for as long as it lives.
class FloatingPointGuard {
public:
    FloatingPointGuard();
    ~FloatingPointGuard();
    // Masks every exception again, clearing flags a plug-in left raised.
    static void maskAll();
    FloatingPointGuard(const FloatingPointGuard&) = delete;
    FloatingPointGuard& operator=(const FloatingPointGuard&) = delete;

private:
    unsigned int saved_;
};

}  // namespace pshost
