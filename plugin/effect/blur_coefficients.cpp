// Young and van Vliet's coefficients for the blur radius of one run.
#include "blur_coefficients.h"

#include "portable_pow.h"

namespace vel::effect {

BlurCoefficients makeBlurCoefficients(int radius, bool previewMode, int zoom) {
    BlurCoefficients k;
    double s = radius / 10.0;
    // In the preview the scale shrinks by the zoom factor, and a zoom below 1 counts as 1.
    // Example: radius 20 gives s = 2, then q ≈ 0.964 and t ≈ 1.93.
    if (previewMode) s = s / (zoom < 1 ? 1 : zoom);
    double q = 0.445 * portablePow(s, 1.115);
    double q2 = q * q;
    double q3 = q2 * q;
    double b0 = 1.57825 + 2.44413 * q + 1.4281 * q2 + 0.422205 * q3;
    double b1 = 2.44413 * q + 2.85619 * q2 + 1.26661 * q3;
    double b2 = -(1.4281 * q2 + 1.26661 * q3);
    double b3 = 0.422205 * q3;
    k.q = q;
    k.a1 = b1 / b0;
    k.a2 = b2 / b0;
    k.a3 = b3 / b0;
    k.B = 1.0 - (k.a1 + k.a2 + k.a3);
    k.t = 2.0 * q;
    // With t ≈ 1.93, warmUp is 1 and the loop below stops tailLength at 2.
    k.warmUp = k.t < 1.0 ? 0 : static_cast<int>(k.t);
    k.tailLength = 0;
    while (k.tailLength < k.t) ++k.tailLength;
    return k;
}

}  // namespace vel::effect
