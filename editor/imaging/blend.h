// Mixing one BGRA pixel over another.
#pragma once

#include <cstdint>

namespace imaging {

// `upper` over `lower` with `weight` 0..255, scaled by the upper pixel's
// alpha: the colour moves from lower towards upper by weight x alpha / 255²,
// and the coverage grows the same way. Weight 0 (or a transparent upper
// pixel) gives `lower` unchanged; weight 255 with an opaque upper gives upper.
std::uint32_t blendPixel(std::uint32_t upper, std::uint32_t lower, int weight);

}  // namespace imaging
