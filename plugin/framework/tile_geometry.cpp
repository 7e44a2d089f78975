// Tile and margin arithmetic, in 32 bits before anything goes back into
// the record's 16-bit rectangles.
#include "tile_geometry.h"

#include <algorithm>
#include <limits>

namespace vel {

namespace {

// The flag decides everything custom: without it the block's tile sizes and margin are ignored.
bool customTiling(const ParameterBlock& block) {
    return (block.frameworkFlags & kFlagCustomTiling) != 0;
}

// The bounds of the record's 16-bit coordinates; inputMargins clamps each width so that widen
// never leaves this range.
constexpr std::int32_t kLowest = std::numeric_limits<ps::int16>::min();
constexpr std::int32_t kHighest = std::numeric_limits<ps::int16>::max();

// Ceiling division: 7 with s 2 gives (7 + 1) / 2 = 4, and -7 gives -(7 / 2) = -3, the ceiling of
// -3.5.
std::int32_t roundUpDivide(std::int32_t v, std::int32_t s) {
    // Rounds toward positive infinity for negative coordinates too.
    return v >= 0 ? (v + s - 1) / s : -(-v / s);
}

// Floor division: -7 with s 2 gives -((7 + 1) / 2) = -4, the floor of -3.5, while 7 gives 3.
std::int32_t roundDownDivide(std::int32_t v, std::int32_t s) {
    return v >= 0 ? v / s : -((-v + s - 1) / s);
}

}  // namespace

TileSize tileSize(const ParameterBlock& block, const ps::Rect16& filterRect) {
    // Computed in 32 bits, so a rectangle spanning the whole 16-bit range does not overflow.
    TileSize size{filterRect.bottom - filterRect.top, filterRect.right - filterRect.left};
    if (customTiling(block)) {
        // Only positive sizes override; zero or negative keeps the filter rectangle's extent.
        if (block.tileHeight > 0) size.height = block.tileHeight;
        if (block.tileWidth > 0) size.width = block.tileWidth;
    }
    // A negative tile size would never advance the walk.
    size.height = std::max(size.height, 1);
    size.width = std::max(size.width, 1);
    return size;
}

std::int32_t inputMargin(const ParameterBlock& block) {
    // A negative margin from the block becomes 0; without custom tiling the fixed default applies.
    return customTiling(block) ? std::max(block.inputMargin, 0) : kDefaultInputMargin;
}

SampledRect sampledFilterRect(const ps::Rect16& filterRect, std::int32_t samplingFactor) {
    // A factor below 1 is treated as 1, which also keeps the divisions defined.
    const std::int32_t s = std::max(samplingFactor, 1);
    // Rounding inward keeps the sampled rectangle inside the filter rectangle: left 5, right 15
    // with s 2 gives 3 to 7.
    return {roundUpDivide(filterRect.left, s), roundUpDivide(filterRect.top, s),
            roundDownDivide(filterRect.right, s), roundDownDivide(filterRect.bottom, s)};
}

Margins inputMargins(const ps::Rect16& request, const SampledRect& sampled, std::int32_t margin,
                     bool padding) {
    Margins widths{margin, margin, margin, margin};
    if (!padding) {
        // Each width is the distance from the request's edge to the sampled edge, capped at the
        // margin: request top 10, sampled top 0, margin 20000 gives 10.
        widths.top = std::min(margin, request.top - sampled.top);
        widths.bottom = std::min(margin, sampled.bottom - request.bottom);
        widths.left = std::min(margin, request.left - sampled.left);
        widths.right = std::min(margin, sampled.right - request.right);
    }
    // The lower bound turns a request lying outside the sampled rectangle into no widening; the
    // upper bound stops at -32768, so top -32760 allows at most 8.
    widths.top = std::clamp(widths.top, 0, request.top - kLowest);
    widths.bottom = std::clamp(widths.bottom, 0, kHighest - request.bottom);
    widths.left = std::clamp(widths.left, 0, request.left - kLowest);
    widths.right = std::clamp(widths.right, 0, kHighest - request.right);
    return widths;
}

void widen(ps::Rect16& rect, const Margins& margins) {
    // The int16 casts do not wrap for margins from inputMargins, which clamped each side.
    rect.top = ps::int16(rect.top - margins.top);
    rect.bottom = ps::int16(rect.bottom + margins.bottom);
    rect.left = ps::int16(rect.left - margins.left);
    rect.right = ps::int16(rect.right + margins.right);
}

// The exact inverse of widen with the same margins.
void shrink(ps::Rect16& rect, const Margins& margins) {
    rect.top = ps::int16(rect.top + margins.top);
    rect.bottom = ps::int16(rect.bottom - margins.bottom);
    rect.left = ps::int16(rect.left + margins.left);
    rect.right = ps::int16(rect.right - margins.right);
}

// The shift keeps the integer part: 1.5 (0x18000) gives 1, and a rate under 1.0 gives 0, raised to
// 1.
std::int32_t samplingFactor(ps::Fixed rate) { return std::max<std::int32_t>(rate >> 16, 1); }

}  // namespace vel
