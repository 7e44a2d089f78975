// What a run may take from the system and the host and must give back:
// numbered arrays, image lists, GDI objects, the dialog's host buffer.
#pragma once

#include <cstdint>

#include "control_slot.h"
#include "pi_filter.h"

namespace vel {

constexpr int kArraySlotCount = 100;
constexpr int kImageListCount = 10;
constexpr int kGdiObjectCount = 32;

struct ArraySlot {
    std::int32_t elementBytes;
    std::int32_t sizeX, sizeY, sizeZ;
    std::int32_t border;
    std::int64_t byteSize;
    void* address;
    ps::BufferID bufferId;
    bool fromHost;
};

struct RunResources {
    bool useHostBuffers;
    ArraySlot arrays[kArraySlotCount];
    NativeHandle imageLists[kImageListCount];
    NativeHandle gdiObjects[kGdiObjectCount];
    ps::BufferID dialogBuffer;  // held by the dialog for its preview source
};

extern RunResources gRun;

// True when the host's buffer suite can serve allocations this run.
bool hostBuffersUsable(const ps::FilterRecord& record);

// Decides once per Start whether host buffers serve the run and clears the
// array slots and the GDI object table.
void prepareRunResources(const ps::FilterRecord& record);

// Stops sound, frees arrays, image lists, GDI objects and the dialog's buffer.
void releaseRunResources();

}  // namespace vel
