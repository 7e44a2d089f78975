// The module's own two-level movable memory: a small master record that
// points at a zero-filled data block and carries a tag that marks it as ours.
// The host keeps these between calls and frees them; we never do. Blocks of
// earlier versions (data in an allocation of its own) are read the same way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pi_basic.h"

namespace vel {

constexpr std::uint32_t kPluginHandleTag = 0x464F544F;  // "OTOF" in memory

struct PluginHandleMaster {
    void* data;
    std::uint32_t tag;
};

// A handle of `size` zero-filled bytes, or null when memory ran out.
PluginHandleMaster* createPluginHandle(std::size_t size);

// The data of a handle made by createPluginHandle; null for anything else.
void* pluginHandleData(const void* handle);

}  // namespace vel
