// Integer helpers for the effect. Products are formed in 64 bits so that
// large ranges give the truncated quotient instead of an overflow.
#include "value_helpers.h"

namespace vel {

std::int32_t ctlValue(std::int32_t index) {
    return index >= 0 && index < kControlCount ? gContext.ctl[index] : 0;
}

std::int32_t scaleValue(std::int32_t v, std::int32_t inLow, std::int32_t inHigh,
                        std::int32_t outLow, std::int32_t outHigh) {
    const std::int64_t span = std::int64_t(inHigh) - inLow;
    if (span == 0) return 0;
    return std::int32_t(outLow + (std::int64_t(v) - inLow) * (std::int64_t(outHigh) - outLow) / span);
}

std::int32_t mixValue(std::int32_t a, std::int32_t b, std::int32_t n, std::int32_t d) {
    if (d == 0) return 0;
    return std::int32_t((std::int64_t(d) - n) * b / d + std::int64_t(a) * n / d);
}

std::int32_t packRGB(std::int32_t r, std::int32_t g, std::int32_t b) {
    return std::int32_t(std::uint32_t(r & 0xFF) | std::uint32_t(g & 0xFF) << 8 |
                        std::uint32_t(b & 0xFF) << 16);
}

std::int32_t packRGBA(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t a) {
    return std::int32_t(std::uint32_t(packRGB(r, g, b)) | std::uint32_t(a & 0xFF) << 24);
}

}  // namespace vel
