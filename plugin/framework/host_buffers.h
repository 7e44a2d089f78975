// Memory for a run's scratch images and arrays: a locked block from the
// host's buffer suite when the run may use it, else zero-filled heap memory.
#pragma once

#include <cstdint>

#include "pi_filter.h"
#include "run_resources.h"

namespace vel {

struct RunBlock {
    void* address = nullptr;
    ps::BufferID bufferId = nullptr;
    bool fromHost = false;
};

// True when the suite may serve an allocation now: the run decided to use
// host buffers and the suite is version 2 with at least five routines.
bool hostSuiteServes(const ps::FilterRecord* record);

// A locked host buffer of `bytes`; false (and an empty block) when the
// suite cannot serve it, refuses it or cannot lock it.
bool allocateHostBlock(std::int64_t bytes, RunBlock& block);

// Zero-filled heap memory; replaceable so that tests can run out of memory.
using HeapAllocator = void* (*)(std::int64_t bytes);
extern HeapAllocator gHeapAllocate;

// Unlocks and frees a buffer the host's suite handed out (any id, 0
// included); nothing when the suite has been withdrawn since, for then the
// buffer is the host's to reclaim.
void releaseHostBuffer(ps::BufferID id);

// Unlocks and frees a host buffer, or frees heap memory; empties the block.
void releaseRunBlock(RunBlock& block);

// Releases a numbered array's memory, wherever it came from; empties the slot.
void releaseArraySlot(ArraySlot& slot);

}  // namespace vel
