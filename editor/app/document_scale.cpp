#include "document_scale.h"

#include <algorithm>
#include <cmath>

// Every step is a whole number or the inverse of one. Steps are taken from
// that number, not from the last scale, so that rounding cannot carry a
// step from 1/2 to just under 1 and from there to a huge scale.
namespace {
constexpr double kSlack = 1e-6;
long inverseSteps(double scale) { return std::lround(1.0 / scale); }
}  // namespace

double ZoomInScale(double scale) {
    if (scale >= 1.0 - kSlack) return std::min(static_cast<double>(std::lround(scale) + 1), kMaxZoomScale);
    const long n = inverseSteps(scale) - 1;
    return n <= 1 ? 1.0 : 1.0 / static_cast<double>(n);
}

double ZoomOutScale(double scale) {
    if (scale > 1.0 + kSlack) return static_cast<double>(std::lround(scale) - 1);
    return std::max(1.0 / static_cast<double>(inverseSteps(scale) + 1), kMinZoomScale);
}

namespace {
int roundUp(double v) { return static_cast<int>(std::ceil(v)); }
}  // namespace

OpeningFit OpeningScale(int w, int h, int mainWidth, int mainHeight, int fx, int fy, int m) {
    const int roomX = mainWidth - fx, roomY = mainHeight - fy - m;
    const bool wide = w >= roomX, tall = h >= roomY;
    if (!wide && !tall) return {1.0, fx + w, fy + h};
    double scale;
    // a room of zero or less cannot be divided by: such a window shows the
    // image at the smallest zoom step
    const auto ratio = [](int side, int room) { return room > 0 ? 1.0 / roundUp(double(side) / room) : kMinZoomScale; };
    if (wide && !tall) {
        scale = ratio(w, roomX);
    } else if (!wide) {
        scale = ratio(h, roomY);
    } else if (h < w) {
        scale = ratio(w, roomX);
    } else {
        scale = ratio(h, mainHeight - fy);
    }
    return {scale, roundUp(w * scale + fx), roundUp(h * scale + fy)};
}

std::wstring StatusText(int w, int h, double scale) {
    // the small offset keeps 0.29 x 100 = 28.999... at 29
    const long percent = static_cast<long>(std::floor(scale * 100.0 + 1e-9));
    return std::to_wstring(w) + L" x " + std::to_wstring(h) + L" pixels - " + std::to_wstring(percent) + L"% zoom";
}
