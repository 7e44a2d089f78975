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

// y = B x + a1 w1 + a2 w2 + a3 w3, summed oldest first: the newest state w1
// enters last, which keeps the recursion's critical path one multiply and one
// add long.
inline double filterStep(const BlurCoefficients& k, double x, double w1, double w2, double w3) {
    return ((k.B * x + k.a3 * w3) + k.a2 * w2) + k.a1 * w1;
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
