/*
 * Implements HostMemory on Windows global memory. Blocks allocated here are movable, zero-filled
 * global handles recorded in own_. Any other value passed in is taken as a locked address and
 * mapped back to its handle with GlobalHandle. resize works only on recorded blocks, while size,
 * lock, unlock and dispose accept both forms through globalOf.
 */
#include "global_memory.h"

#include <windows.h>

#include <new>

namespace pshost {
void* GlobalMemory::globalOf(ps::Handle block) const {
    if (!block) return nullptr;
    // Checked first, so a recorded handle is never looked up as if it were an address.
    if (own_.count(block)) return block;
    return GlobalHandle(block);
}

ps::Handle GlobalMemory::allocate(std::size_t size) {
    const auto block = reinterpret_cast<ps::Handle>(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
    if (!block) return nullptr;
    // The suites answer a refusal with their result codes: nothing may
    // throw into the plug-in's call.
    try {
        // If recording the handle fails, the new block is freed, and the caller sees the same null
        // as for a failed allocation.
        own_.insert(block);
    } catch (const std::bad_alloc&) {
        GlobalFree(reinterpret_cast<HGLOBAL>(block));
        return nullptr;
    }
    return block;
}

bool GlobalMemory::resize(ps::Handle block, std::size_t size) {
    if (!own_.count(block)) return false;  // only our own handles can move
    const auto h = reinterpret_cast<HGLOBAL>(block);
    // A movable block keeps its handle value, so any other return, null included, counts as
    // failure. GMEM_ZEROINIT makes bytes added by growing start at zero.
    return GlobalReAlloc(h, size, GMEM_MOVEABLE | GMEM_ZEROINIT) == h;
}

void GlobalMemory::dispose(ps::Handle block) {
    HGLOBAL h = globalOf(block);
    if (!h) return;
    own_.erase(block);
    // Locks still held are released before the free, at most 256 of them, so a lock count that
    // never drops cannot loop forever.
    for (int guard = 0; guard < 256 && (GlobalFlags(h) & GMEM_LOCKCOUNT) != 0; ++guard) GlobalUnlock(h);
    GlobalFree(h);
}

std::size_t GlobalMemory::size(ps::Handle block) {
    HGLOBAL h = globalOf(block);
    return h ? GlobalSize(h) : 0;
}

char* GlobalMemory::lock(ps::Handle block) {
    HGLOBAL h = globalOf(block);
    return h ? static_cast<char*>(GlobalLock(h)) : nullptr;
}

void GlobalMemory::unlock(ps::Handle block) {
    if (HGLOBAL h = globalOf(block)) GlobalUnlock(h);
}

std::uint64_t GlobalMemory::physicalMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    // Returns 0 when the system query fails.
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

}  // namespace pshost
