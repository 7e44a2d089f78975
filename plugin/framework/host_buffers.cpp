// Host buffers and their heap fallback.
#include "host_buffers.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "plugin_globals.h"
#include "run_resources.h"

namespace vel {

namespace {

void* zeroedHeap(std::int64_t bytes) {
    if (bytes <= 0 || std::uint64_t(bytes) > std::numeric_limits<std::size_t>::max()) return nullptr;
    return std::calloc(std::size_t(bytes), 1);
}

}  // namespace

HeapAllocator gHeapAllocate = zeroedHeap;

bool hostSuiteServes(const ps::FilterRecord* record) {
    if (!record || !gRun.useHostBuffers || !hostBuffersUsable(*record)) return false;
    const ps::BufferProcs& procs = *record->bufferProcs;
    return procs.bufferProcsVersion == ps::kCurrentBufferProcsVersion && procs.numBufferProcs >= 5;
}

bool allocateHostBlock(std::int64_t bytes, RunBlock& block) {
    block = RunBlock{};
    const ps::FilterRecord* record = gStuff();
    if (!hostSuiteServes(record) || bytes <= 0 || bytes > std::numeric_limits<ps::int32>::max())
        return false;
    const ps::BufferProcs& procs = *record->bufferProcs;
    ps::BufferID id = nullptr;
    if (procs.allocateProc(ps::int32(bytes), &id) != ps::noErr) return false;
    void* address = procs.lockProc(id, true);
    if (!address) {
        procs.freeProc(id);
        return false;
    }
    block = {address, id, true};
    return true;
}

void releaseRunBlock(RunBlock& block) {
    if (block.fromHost) {
        // Only the suite that handed the buffer out can take it back; if the
        // host withdrew it since, the buffer is the host's to reclaim.
        const ps::FilterRecord* record = gStuff();
        if (record && hostBuffersUsable(*record)) {
            record->bufferProcs->unlockProc(block.bufferId);
            record->bufferProcs->freeProc(block.bufferId);
        }
    } else {
        std::free(block.address);
    }
    block = RunBlock{};
}

}  // namespace vel
