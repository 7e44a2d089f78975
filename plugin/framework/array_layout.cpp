// Numbered-array addressing. Positions are computed in 64 bits: coordinates
// come straight from the effect and may be anything.
#include "array_layout.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace vel {

namespace {

// Answers an element index, not a byte offset. Each stored row holds sizeX + 2·border elements,
// each with sizeZ values side by side, and the border shifts x and y by p. Example: sizeX 4,
// border 1, sizeZ 2 gives storedX 6, so (0, 0, 0) lands at ((0+1)·6 + 1 + 0)·2 + 0 = 14, and (-1,
// -1, 0) lands at 0, the first stored element.
std::int64_t elementPosition(const ArraySlot& slot, std::int64_t x, std::int64_t y,
                             std::int64_t z) {
    const std::int64_t p = slot.border;
    const std::int64_t storedX = std::int64_t(slot.sizeX) + 2 * p;
    return ((y + p) * storedX + p + x) * slot.sizeZ + z;
}

}  // namespace

bool arrayShape(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t elementBytes,
                std::int32_t border, ArrayShape& shape) {
    if (elementBytes != 1 && elementBytes != 2 && elementBytes != 4 && elementBytes != 8)
        return false;
    if (x < 1 || border < 0) return false;
    shape.elementBytes = elementBytes;
    shape.sizeX = x;
    shape.sizeY = std::max(y, 1);
    shape.sizeZ = std::max(z, 1);
    shape.border = border;
    // Example: x 10, y 0, z 0, two-byte elements, border 2 give sizeY 1 and sizeZ 1, so storedX
    // 14, storedY 5 and byteSize 14·5·1·2 = 140.
    const std::int64_t storedX = std::int64_t(x) + 2 * std::int64_t(border);
    const std::int64_t storedY = std::int64_t(shape.sizeY) + 2 * std::int64_t(border);
    // Each factor is below 2^32, so checking the running product against
    // the limit before each step keeps it from overflowing.
    constexpr std::int64_t kLimit = std::min<std::int64_t>(
        std::numeric_limits<std::ptrdiff_t>::max(), std::int64_t(1) << 48);
    std::int64_t bytes = storedX;
    for (std::int64_t factor : {storedY, std::int64_t(shape.sizeZ), std::int64_t(elementBytes)}) {
        // Every factor is at least 1 (storedY ≥ 1 because sizeY ≥ 1 and border ≥ 0), so the
        // division never divides by zero.
        if (bytes > kLimit / factor) return false;
        bytes *= factor;
    }
    shape.byteSize = bytes;
    return bytes > 0;
}

std::int32_t readArrayElement(const ArraySlot& slot, std::int32_t x, std::int32_t y,
                              std::int32_t z) {
    // Eight-byte elements cannot be answered in 32 bits, so they read as 0, like a slot without
    // memory.
    if (!slot.address || slot.elementBytes == 8) return 0;
    if (z < 0 || z >= slot.sizeZ) return 0;
    const std::int32_t p = slot.border;
    // Clamping to -p … size + p - 1 keeps the read inside the stored block, so a coordinate past
    // the border repeats the outermost stored element.
    x = std::clamp(x, -p, slot.sizeX + p - 1);
    y = std::clamp(y, -p, slot.sizeY + p - 1);
    const std::int64_t at = elementPosition(slot, x, y, z);
    switch (slot.elementBytes) {
    case 1: return static_cast<const std::uint8_t*>(slot.address)[at];
    case 2: return static_cast<const std::uint16_t*>(slot.address)[at];
    case 4: return static_cast<const std::int32_t*>(slot.address)[at];
    default: return 0;
    }
}

bool writeArrayElement(ArraySlot& slot, std::int32_t x, std::int32_t y, std::int32_t z,
                       std::int32_t v) {
    if (!slot.address || slot.elementBytes == 8 || slot.elementBytes == 0) return false;
    const std::int64_t at = elementPosition(slot, x, y, z);
    // The bound is in elements because `at` counts elements; byteSize comes from the slot itself.
    if (at < 0 || at >= slot.byteSize / slot.elementBytes) return false;
    switch (slot.elementBytes) {
    // Narrow sizes saturate: v = 300 stores 255 and v = -5 stores 0.
    case 1: static_cast<std::uint8_t*>(slot.address)[at] = std::uint8_t(std::clamp(v, 0, 255)); break;
    case 2: static_cast<std::uint16_t*>(slot.address)[at] = std::uint16_t(std::clamp(v, 0, 65535)); break;
    case 4: static_cast<std::int32_t*>(slot.address)[at] = v; break;
    default: return false;
    }
    return true;
}

}  // namespace vel
