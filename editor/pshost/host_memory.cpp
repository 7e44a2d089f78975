/*
 * Keeps heap blocks in a map from handle to block record, each a zero-filled byte vector with a
 * lock count. Every call looks its handle up first, so an unknown handle gets null, zero, false,
 * -1 or nothing done.
 */
#include "host_memory.h"

#include <new>

namespace pshost {

ps::Handle HeapMemory::allocate(std::size_t size) {
    if (size > limit) return nullptr;
    try {
        auto block = std::make_unique<Block>();
        block->bytes.assign(size, 0);
        // the handle is the block record's address; only this class reads it
        const ps::Handle handle = reinterpret_cast<ps::Handle>(block.get());
        blocks_.emplace(handle, std::move(block));
        return handle;
    } catch (const std::bad_alloc&) {
        return nullptr;  // a refusal, as the suites report it
    }
}

bool HeapMemory::resize(ps::Handle handle, std::size_t size) {
    auto found = blocks_.find(handle);
    // A locked block is never resized, because the plug-in may still hold the pointer lock
    // returned, and resizing the vector can move its bytes.
    if (found == blocks_.end() || size > limit || found->second->locks > 0) return false;
    try {
        found->second->bytes.resize(size, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void HeapMemory::dispose(ps::Handle handle) { blocks_.erase(handle); }

std::size_t HeapMemory::size(ps::Handle handle) {
    auto found = blocks_.find(handle);
    return found == blocks_.end() ? 0 : found->second->bytes.size();
}

char* HeapMemory::lock(ps::Handle handle) {
    auto found = blocks_.find(handle);
    if (found == blocks_.end()) return nullptr;
    ++found->second->locks;
    return found->second->bytes.data();
}

void HeapMemory::unlock(ps::Handle handle) {
    auto found = blocks_.find(handle);
    // Unlocking more often than locking leaves the count at zero instead of going negative.
    if (found != blocks_.end() && found->second->locks > 0) --found->second->locks;
}

int HeapMemory::lockCount(ps::Handle handle) const {
    auto found = blocks_.find(handle);
    return found == blocks_.end() ? -1 : found->second->locks;
}

std::int32_t memoryFigure(std::uint64_t physicalBytes) {
    constexpr std::uint64_t kThreshold = 214'783'647;
    // For example, the 4 GiB default reports 200,000,000, while 100,000,000 bytes report
    // 100,000,000, which also fits the int32 cast.
    return physicalBytes > kThreshold ? 200'000'000 : static_cast<std::int32_t>(physicalBytes);
}

}  // namespace pshost
