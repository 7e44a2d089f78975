// The arithmetic of a tiled run: tile sizes, the filter rectangle in sampled
// coordinates, and the input margins around a requested rectangle. Portable,
// so the rules are tested without a host.
#pragma once

#include <cstdint>

#include "parameter_block.h"
#include "pi_filter.h"

namespace vel {

constexpr std::int32_t kDefaultInputMargin = 20000;

struct TileSize {
    std::int32_t height, width;
};

// Custom tiling takes non-zero tileHeight/tileWidth from the block; anything
// else covers the filter rectangle in one tile.
TileSize tileSize(const ParameterBlock& block, const ps::Rect16& filterRect);

// The margin requested around every tile.
std::int32_t inputMargin(const ParameterBlock& block);

// The filter rectangle divided by the integer sampling factor s (at least
// 1): left and top rounded up, right and bottom rounded down.
struct SampledRect {
    std::int32_t left, top, right, bottom;
};
SampledRect sampledFilterRect(const ps::Rect16& filterRect, std::int32_t samplingFactor);

// Widths added on each side of a requested rectangle.
struct Margins {
    std::int32_t top, bottom, left, right;
};

// With padding every width is the margin; without it each width stops at
// the sampled filter rectangle. Widths never push a coordinate outside the
// record's 16-bit range, so shrinking back restores the rectangle exactly.
Margins inputMargins(const ps::Rect16& request, const SampledRect& sampled, std::int32_t margin,
                     bool padding);

void widen(ps::Rect16& rect, const Margins& margins);
void shrink(ps::Rect16& rect, const Margins& margins);

// The integer part of a 16.16 rate, at least 1.
std::int32_t samplingFactor(ps::Fixed rate);

inline bool isEmpty(const ps::Rect16& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

}  // namespace vel
