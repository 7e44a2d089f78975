/*
 * Mixes one BGRA pixel over another: weight times upper alpha gives a factor f, each colour
 * channel moves from lower towards upper by f/255, and lower alpha grows towards 255 the same way.
 */
#include "blend.h"

namespace imaging {
namespace {

// a x b / 255, rounded, for a and b in 0..255
int mul255(int a, int b) {
    const int t = a * b + 128;
    // Adding t >> 8 makes the shift divide by 255: 255 x 255 + 128 = 65153 gives 255.
    return (t + (t >> 8)) >> 8;
}

}  // namespace

std::uint32_t blendPixel(std::uint32_t upper, std::uint32_t lower, int weight) {
    const int f = mul255(weight < 0 ? 0 : weight > 255 ? 255 : weight, static_cast<int>(upper >> 24));
    std::uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int u = (upper >> shift) & 0xFF, l = (lower >> shift) & 0xFF;
        const int mixed = u >= l ? l + mul255(u - l, f) : l - mul255(l - u, f);
        result |= static_cast<std::uint32_t>(mixed) << shift;
    }
    const int la = static_cast<int>(lower >> 24);
    return result | static_cast<std::uint32_t>(la + mul255(255 - la, f)) << 24;
}

}  // namespace imaging
