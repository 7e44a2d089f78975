#include "global_memory.h"

#include <windows.h>

namespace pshost {
namespace {

HGLOBAL globalOf(ps::Handle block) {
    // GlobalHandle answers the handle for either a handle or a locked address
    return block ? GlobalHandle(block) : nullptr;
}

}  // namespace

ps::Handle GlobalMemory::allocate(std::size_t size) {
    return reinterpret_cast<ps::Handle>(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
}

bool GlobalMemory::resize(ps::Handle block, std::size_t size) {
    HGLOBAL h = globalOf(block);
    if (!h || GlobalHandle(h) != reinterpret_cast<HGLOBAL>(block)) return false;  // only our own handles can move
    return GlobalReAlloc(h, size, GMEM_MOVEABLE | GMEM_ZEROINIT) == h;
}

void GlobalMemory::dispose(ps::Handle block) {
    HGLOBAL h = globalOf(block);
    if (!h) return;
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
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

}  // namespace pshost
