// The third-order recursive Gaussian's coefficients for one run, and its
// filter step. Every implementation of the blur steps through filterStep, so
// each line sees the same floating-point operations in the same order.
#pragma once

namespace vel::effect {

struct BlurCoefficients {
    double q = 0.0;
    double B = 1.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double t = 0.0;      // bound of the mirrored tail, 2q
    int warmUp = 0;      // L: t truncated, 0 when t < 1
    int tailLength = 0;  // positions the tail covers: the integers j >= 0 with j < t
};

// radius 1..1000; in the preview the radius shrinks with the zoom factor.
BlurCoefficients makeBlurCoefficients(int radius, bool previewMode, int zoom);

// y = B x + a1 w1 + a2 w2 + a3 w3, computed as x plus the weighted distances
// of the states from x: since B = 1 - (a1 + a2 + a3), the two are equal, but
// only this form gives x back exactly when the states equal x. Summed as
// B x + ... it gives 254.99999999999994 for a run of 255s at some radii, and
// truncation then turns a flat channel (an opaque alpha plane) into 254s.
// The terms are summed oldest first: the newest state w1 enters last, which
// keeps the recursion's critical path one subtract, multiply and add long.
inline double filterStep(const BlurCoefficients& k, double x, double w1, double w2, double w3) {
    return ((x + k.a3 * (w3 - x)) + k.a2 * (w2 - x)) + k.a1 * (w1 - x);
}

// Three states of one running filter; w1 is the newest.
struct FilterState {
    double w1 = 0.0, w2 = 0.0, w3 = 0.0;

    void reset(double v) { w1 = w2 = w3 = v; }
    double step(const BlurCoefficients& k, double x) {
        double y = filterStep(k, x, w1, w2, w3);
        w3 = w2;
        w2 = w1;
        w1 = y;
        return y;
    }
};

// Truncation toward zero of a filter value; values far outside any sample
// range are pinned first so the conversion is always defined (the writers
// clamp them to the sample range anyway).
inline int truncateSample(double v) {
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

}  // namespace vel::effect
