// The effect's 100 numbered arrays (0-99): memory from the host's buffer
// suite when the run may use it, else from the heap, addressed with a
// border (array_layout.h). Arrays survive from one preview redraw to the
// next and are freed by the end-of-run clean-up.
#pragma once

#include <cstdint>

namespace vel {

// 1 when the array holds memory of the asked shape, else 0; a failed
// allocation shows "Unable to allocate enough memory." and makes the run's
// result -128.
std::int32_t allocArray(std::int32_t index, std::int32_t x, std::int32_t y, std::int32_t z,
                        std::int32_t elementBytes, std::int32_t border = 0);

std::int32_t getArray(std::int32_t index, std::int32_t x, std::int32_t y, std::int32_t z);
std::int32_t putArray(std::int32_t index, std::int32_t x, std::int32_t y, std::int32_t z,
                      std::int32_t value);
std::int32_t freeArray(std::int32_t index);

}  // namespace vel
