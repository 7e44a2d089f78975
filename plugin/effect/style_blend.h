// Per-sample arithmetic of the style blend and the opacity mix, shared by the
// reference and the fast implementation. Int is the arithmetic type: 32-bit
// is enough for 8-bit samples; 16-bit images use 64-bit so that a host
// handing in samples above 32768 cannot overflow the products.
#pragma once

#include <cstdint>

#include "effect_run.h"

namespace vel::effect {

// What a pixel's channel needs to know about its place in the image.
struct ChannelRole {
    bool hasAlpha;      // the image carries transparency
    bool isAlpha;       // this channel is the transparency
    bool labChromatic;  // a or b of a Lab image, or its transparency
};

// A blurred sample laid over the source by the style.
// S, O: source and blurred sample of this channel; A: blurred transparency;
// Sa: source transparency (both only meaningful with transparency).
template <typename Int>
inline Int styledSample(int style, ChannelRole role, Int S, Int O, Int A, Int Sa, Int M) {
    const Int half = M >> 1;
    auto unionOfCoverage = [&] { return O * (M - Sa) / M + Sa; };
    switch (style) {
        case kNormalBlur:
            if (!role.hasAlpha) return O;
            if (role.isAlpha) return unionOfCoverage();
            return (M - A) * S / M + O * A / M;
        case kAlphaBlur:
            return O;
        case kSketched:
            if (role.isAlpha) return unionOfCoverage();
            return O < S ? O : S;
        case kGlow:
            if (role.isAlpha) return unionOfCoverage();
            return O > S ? O : S;
        case kMoody:
            if (role.labChromatic) return O;
            return O * S / M;
        case kMisty:
            if (role.labChromatic) return O;
            return M - (M - S) * (M - O) / M;
        case kSoftFocus: {
            // lo = ceil(M / 4), hi = ceil(3 M / 4): 64..192 or 8192..24576
            const Int lo = (M + 3) / 4;
            const Int hi = (3 * M + 3) / 4;
            const Int m = lo + S * (hi - lo) / M;
            if (O < half) return 2 * m * O / M;
            return M - 2 * (M - O) * (M - m) / M;
        }
        case kVibrantColor:
            if (S < half) return 2 * O * S / M;
            return M - 2 * (M - S) * (M - O) / M;
        case kOverExposed:
            if (role.labChromatic) return O;
            return S + O <= M ? S + O : M;
        default:
            return half;
    }
}

// The styled sample O mixed with the source S by the opacity, optionally
// weighted by the styled sample's brightness.
template <typename Int>
inline Int mixedByOpacity(Int S, Int O, Int opacity, bool luminosity, Int M) {
    Int h = luminosity ? (O * 100 / M) * opacity / 100 : opacity;
    return (S * (100 - h) + O * h) / 100;
}

}  // namespace vel::effect
