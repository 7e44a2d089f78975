// Host buffers and their heap fallback.
#include "host_buffers.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "plugin_globals.h"

namespace vel {

namespace {

// Rejects zero and negative sizes, and sizes that do not fit size_t (possible only where size_t is
// 32 bits wide); calloc zero-fills, so new memory starts at 0.
void* zeroedHeap(std::int64_t bytes) {
    if (bytes <= 0 || std::uint64_t(bytes) > std::numeric_limits<std::size_t>::max()) return nullptr;
    return std::calloc(std::size_t(bytes), 1);
}

}  // namespace

// Starts as zeroedHeap; tests swap it for an allocator that returns null.
HeapAllocator gHeapAllocate = zeroedHeap;

bool hostSuiteServes(const ps::FilterRecord* record) {
    // The version and routine count are checked before any routine is taken from the suite's
    // table.
    if (!record || !gRun.useHostBuffers || !hostBuffersUsable(*record)) return false;
    const ps::BufferProcs& procs = *record->bufferProcs;
    return procs.bufferProcsVersion == ps::kCurrentBufferProcsVersion && procs.numBufferProcs >= 5;
}

bool allocateHostBlock(std::int64_t bytes, RunBlock& block) {
    // Emptied first so that every false return below leaves an empty block behind.
    block = RunBlock{};
    const ps::FilterRecord* record = gStuff();
    // The suite's allocate routine takes a 32-bit size, so larger requests fail here and the
    // caller falls back to the heap.
    if (!hostSuiteServes(record) || bytes <= 0 || bytes > std::numeric_limits<ps::int32>::max())
        return false;
    const ps::BufferProcs& procs = *record->bufferProcs;
    ps::BufferID id = nullptr;
    if (procs.allocateProc(ps::int32(bytes), &id) != ps::noErr) return false;
    void* address = procs.lockProc(id, true);
    // A buffer that cannot be locked is freed at once, so no unlocked host buffer is left without
    // an owner.
    if (!address) {
        procs.freeProc(id);
        return false;
    }
    block = {address, id, true};
    return true;
}

void releaseHostBuffer(ps::BufferID id) {
    const ps::FilterRecord* record = gStuff();
    if (!record || !hostBuffersUsable(*record)) return;
    record->bufferProcs->unlockProc(id);
    record->bufferProcs->freeProc(id);
}

void releaseRunBlock(RunBlock& block) {
    if (block.fromHost)
        releaseHostBuffer(block.bufferId);
    else
        std::free(block.address);
    // After the reset the block is heap-marked with a null address, so a second release only frees
    // null.
    block = RunBlock{};
}

void releaseArraySlot(ArraySlot& slot) {
    // The slot is copied into a RunBlock so that slots and blocks share one release path.
    RunBlock block{slot.address, slot.bufferId, slot.fromHost};
    releaseRunBlock(block);
    slot = ArraySlot{};
}

}  // namespace vel
