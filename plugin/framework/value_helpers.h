// Small integer helpers the effect calls instead of writing its own
// arithmetic: control values by index, range scaling, mixing, colour packing.
// Portable.
#pragma once

#include <cstdint>

#include "filter_context.h"

namespace vel {

// ctl[i] of the live context for 0 <= i <= 255, else 0.
std::int32_t ctlValue(std::int32_t index);

// outLow + (v - inLow) * (outHigh - outLow) / (inHigh - inLow), division
// truncated; 0 when the input range is empty.
std::int32_t scaleValue(std::int32_t v, std::int32_t inLow, std::int32_t inHigh,
                        std::int32_t outLow, std::int32_t outHigh);

// (d - n) * b / d + a * n / d, each quotient truncated; 0 when d is 0.
std::int32_t mixValue(std::int32_t a, std::int32_t b, std::int32_t n, std::int32_t d);

// Low bytes packed as 0x00BBGGRR and 0xAABBGGRR.
std::int32_t packRGB(std::int32_t r, std::int32_t g, std::int32_t b);
std::int32_t packRGBA(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t a);

}  // namespace vel
