// Movable global memory behind the globals and the parameter block. Both
// blocks stay locked for the module's lifetime: their addresses are handed to
// the host and read back on every call.
#include "plugin_handle.h"

#include <windows.h>

namespace vel {

PluginHandleMaster* createPluginHandle(std::size_t size) {
    HGLOBAL masterMemory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(PluginHandleMaster));
    if (!masterMemory) return nullptr;
    auto* master = static_cast<PluginHandleMaster*>(GlobalLock(masterMemory));
    if (!master) {
        GlobalFree(masterMemory);
        return nullptr;
    }
    HGLOBAL dataMemory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    void* data = dataMemory ? GlobalLock(dataMemory) : nullptr;
    if (!data) {
        if (dataMemory) GlobalFree(dataMemory);
        GlobalUnlock(masterMemory);
        GlobalFree(masterMemory);
        return nullptr;
    }
    master->data = data;
    master->tag = kPluginHandleTag;
    return master;
}

void* pluginHandleData(const void* handle) {
    const auto* master = static_cast<const PluginHandleMaster*>(handle);
    if (!master || master->tag != kPluginHandleTag) return nullptr;
    return master->data;
}

}  // namespace vel
