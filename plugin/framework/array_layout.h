// Where the elements of a numbered array lie: the stored extents include a
// border of p elements on the left, right, top and bottom, so an effect can
// read a neighbourhood around any element without bounds checks of its own.
// Portable; the memory itself is managed by numbered_arrays.
#pragma once

#include <cstdint>

#include "run_resources.h"

namespace vel {

struct ArrayShape {
    std::int32_t elementBytes;
    std::int32_t sizeX, sizeY, sizeZ;
    std::int32_t border;
    std::int64_t byteSize;
};

// Validates a request and computes the stored size: false for an element
// size other than 1, 2, 4 or 8, X below 1, a negative border or a size
// that does not fit the address space. Y and Z below 1 count as 1.
bool arrayShape(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t elementBytes,
                std::int32_t border, ArrayShape& shape);

// Element (x, y, z) of a slot with memory: x and y clamped into the border,
// 0 for z outside 0...Z-1 and for 8-byte elements. Bytes and 16-bit
// elements read unsigned, 4-byte elements signed.
std::int32_t readArrayElement(const ArraySlot& slot, std::int32_t x, std::int32_t y,
                              std::int32_t z);

// Stores v (clamped to 0-255 or 0-65535 for the narrow sizes) unless the
// element lies outside the block; coordinates are not clamped. True when stored.
bool writeArrayElement(ArraySlot& slot, std::int32_t x, std::int32_t y, std::int32_t z,
                       std::int32_t v);

}  // namespace vel
