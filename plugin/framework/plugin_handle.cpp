// Movable global memory behind the globals and the parameter block. The
// memory stays locked for the module's lifetime: its address is handed to
// the host and read back on every call.
#include "plugin_handle.h"

#include <windows.h>

#include <cstdint>

namespace vel {

// Master record and data block share one allocation, so that a host that
// frees the handle as a handle (one GlobalFree of the master's memory) frees
// everything. The data starts at a 16-byte boundary after the master.
PluginHandleMaster* createPluginHandle(std::size_t size) {
    constexpr std::size_t kDataOffset = (sizeof(PluginHandleMaster) + 15) & ~std::size_t(15);
    if (size > SIZE_MAX - kDataOffset) return nullptr;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kDataOffset + size);
    if (!memory) return nullptr;
    auto* master = static_cast<PluginHandleMaster*>(GlobalLock(memory));
    if (!master) {
        GlobalFree(memory);
        return nullptr;
    }
    master->data = reinterpret_cast<char*>(master) + kDataOffset;
    master->tag = kPluginHandleTag;
    return master;
}

void* pluginHandleData(const void* handle) {
    const auto* master = static_cast<const PluginHandleMaster*>(handle);
    if (!master || master->tag != kPluginHandleTag) return nullptr;
    return master->data;
}

}  // namespace vel
