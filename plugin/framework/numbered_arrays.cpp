// Numbered arrays over gRun's slots.
#include "numbered_arrays.h"

#include "array_layout.h"
#include "dialog_services.h"
#include "host_buffers.h"
#include "plugin_globals.h"
#include "run_resources.h"

namespace vel {

namespace {

ArraySlot* slotAt(std::int32_t index) {
    // Any index outside 0 to kArraySlotCount - 1 yields null, and every entry below then returns
    // 0.
    return index >= 0 && index < kArraySlotCount ? &gRun.arrays[index] : nullptr;
}

}  // namespace

std::int32_t allocArray(std::int32_t index, std::int32_t x, std::int32_t y, std::int32_t z,
                        std::int32_t elementBytes, std::int32_t border) {
    ArraySlot* slot = slotAt(index);
    ArrayShape shape{};
    // Nothing is recorded for a rejected request: a slot's shape must always
    // describe the memory it holds.
    if (!slot || !arrayShape(x, y, z, elementBytes, border, shape)) return 0;
    // A new shape with the same byte size reuses the memory without clearing it, so the old
    // contents stay; only the recorded shape changes.
    if (slot->address && slot->byteSize == shape.byteSize) {
        *slot = {shape.elementBytes, shape.sizeX, shape.sizeY, shape.sizeZ, shape.border,
                 shape.byteSize, slot->address, slot->bufferId, slot->fromHost};
        return 1;
    }
    // The old memory is released before the new allocation, so a failed allocation leaves the slot
    // empty rather than holding a stale shape.
    releaseArraySlot(*slot);
    RunBlock block;
    // The host's suite is tried first; the heap serves whenever the suite cannot serve the request
    // or refuses it.
    if (!allocateHostBlock(shape.byteSize, block)) block.address = gHeapAllocate(shape.byteSize);
    if (!block.address) {
        errorBox("Unable to allocate enough memory.");
        // userCanceledErr is the -128 result named in the header.
        setResult(ps::userCanceledErr);
        return 0;
    }
    *slot = {shape.elementBytes, shape.sizeX, shape.sizeY, shape.sizeZ, shape.border,
             shape.byteSize, block.address, block.bufferId, block.fromHost};
    return 1;
}

std::int32_t getArray(std::int32_t index, std::int32_t x, std::int32_t y, std::int32_t z) {
    const ArraySlot* slot = slotAt(index);
    // Coordinates outside the array are left to readArrayElement; only the index is checked here.
    return slot ? readArrayElement(*slot, x, y, z) : 0;
}

std::int32_t putArray(std::int32_t index, std::int32_t x, std::int32_t y, std::int32_t z,
                      std::int32_t value) {
    ArraySlot* slot = slotAt(index);
    return slot && writeArrayElement(*slot, x, y, z, value) ? 1 : 0;
}

std::int32_t freeArray(std::int32_t index) {
    ArraySlot* slot = slotAt(index);
    // An empty slot returns 0; a host-marked slot with a null address is still released.
    if (!slot || (!slot->address && !slot->fromHost)) return 0;
    releaseArraySlot(*slot);
    return 1;
}

}  // namespace vel
