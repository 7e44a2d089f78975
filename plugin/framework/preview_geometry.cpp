/*
 * Computes the preview's geometry with no host or window involved. fitFactor picks the zoom that
 * shows the whole filter rectangle in the pane. clampZoomFactor and zoomButtonTarget keep factors
 * on the offered list. proxyView turns a factor, a magnification and a scroll offset into the
 * reduced rectangle to request. centredDestination and zoomPercent serve drawing and the readout,
 * and displayModeFor with convertToDisplay bring 16-bit samples down to 8 bits. The functions
 * share no state; fitFactor and proxyView write back through their reference arguments.
 */
#include "preview_geometry.h"

#include <algorithm>

namespace vel {

namespace {

// Rounds up for positive a and b: ceilDiv(10, 4) is (10 + 3) / 4 = 3.
std::int32_t ceilDiv(std::int32_t a, std::int32_t b) { return (a + b - 1) / b; }

std::int32_t width(const ps::Rect16& r) { return r.right - r.left; }
std::int32_t height(const ps::Rect16& r) { return r.bottom - r.top; }

// Moves [low, high) back inside [first, last) and returns the shift applied
// (positive: moved towards higher values).
std::int32_t keepInside(std::int32_t& low, std::int32_t& high, std::int32_t first, std::int32_t last) {
    std::int32_t shift = 0;
    // Only one edge is corrected, the low one first. Example: [90, 110) in [0, 100) gets a shift
    // of -10 and becomes [80, 100).
    if (low < first)
        shift = first - low;
    else if (high > last)
        shift = last - high;
    low += shift;
    high += shift;
    return shift;
}

}  // namespace

std::int32_t fitFactor(const ps::Rect16& filterRect, ps::Rect16& pane) {
    // The inset is written before the early return, so the caller's pane shrinks even when the
    // answer is 1.
    pane.top = ps::int16(pane.top + 1);
    pane.left = ps::int16(pane.left + 1);
    pane.bottom = ps::int16(pane.bottom - 1);
    pane.right = ps::int16(pane.right - 1);
    const std::int32_t H = height(filterRect), W = width(filterRect);
    const std::int32_t h = height(pane), w = width(pane);
    const std::int32_t byHeight = std::min(H, h), byWidth = std::min(W, w);
    // A filter rectangle or pane with no height or width gives factor 1.
    if (H <= 0 || W <= 0 || byHeight <= 0 || byWidth <= 0) return 1;
    // Example: a 1000 x 600 filter rectangle in a 300 x 200 pane gives max(ceil(600/200),
    // ceil(1000/300)) = max(3, 4) = 4. Taking the minimum with H and W makes an image smaller than
    // the pane come out as 1.
    std::int32_t n = std::max(ceilDiv(H, byHeight), ceilDiv(W, byWidth));
    while (n > 1 && (W / n == 0 || H / n == 0)) --n;
    return n;
}

std::int32_t clampZoomFactor(std::int32_t zoom) {
    if (zoom < 1) return 1;
    if (zoom > kLargestZoom) return kLargestZoom;
    // 13 and 15 move up to the next listed factor.
    if (zoom == 13) return 14;
    if (zoom == 15) return 16;
    return zoom;
}

ProxyView proxyView(const ps::Rect16& filterRect, const ps::Rect16& pane, std::int32_t zoom,
                    std::int32_t scale, std::int32_t& scrollX, std::int32_t& scrollY) {
    const SampledRect s = sampledFilterRect(filterRect, zoom);
    ProxyView view{};
    view.sampled = {ps::int16(s.top), ps::int16(s.left), ps::int16(s.bottom), ps::int16(s.right)};
    const std::int32_t m = scale > 0 ? scale : 1;
    // The number of reduced pixels the pane holds once the view is magnified by scale.
    const std::int32_t pw = width(pane) / m, ph = height(pane) / m;

    std::int32_t left = s.left, right = s.right, top = s.top, bottom = s.bottom;
    if (pw < right - left) {
        // Centring: a reduced width of 400 in a 300-pixel pane moves left by (400 - 300) / 2 = 50
        // and keeps 300 pixels.
        left += (right - left - pw) / 2;
        right = left + pw;
        view.cropped = true;
    }
    if (ph < bottom - top) {
        top += (bottom - top - ph) / 2;
        bottom = top + ph;
        view.cropped = true;
    }
    // The offset is in full-size pixels, so it is divided by the factor, and integer division
    // truncates towards zero.
    left += scrollX / zoom;
    right += scrollX / zoom;
    top += scrollY / zoom;
    bottom += scrollY / zoom;
    // The shift is multiplied back to full-size pixels, so the stored offset stops growing at an
    // edge. With zoom 4, a shift of -10 takes 40 off scrollX.
    scrollX += keepInside(left, right, s.left, s.right) * zoom;
    scrollY += keepInside(top, bottom, s.top, s.bottom) * zoom;
    view.inRect = {ps::int16(top), ps::int16(left), ps::int16(bottom), ps::int16(right)};
    return view;
}

std::int32_t zoomButtonTarget(std::int32_t current, bool zoomIn, bool shift, bool ctrl) {
    // Shift and Ctrl ignore current. kZoomFit is resolved later, by SetupFilterRecordForProxy.
    if (shift) return zoomIn ? 1 : kZoomFit;
    if (ctrl) return zoomIn ? 1 : kLargestZoom;
    const std::int32_t step = zoomIn ? -1 : 1;
    std::int32_t target = current + step;
    // From 12 outwards the step gives 14, and from 16 inwards it also gives 14. No range is
    // enforced here: from 1 inwards the step gives 0.
    if (target == 13 || target == 15) target += step;
    return target;
}

std::int32_t zoomPercent(std::int32_t scale, std::int32_t factor) {
    // Example: scale 2 at factor 4 reads 50. A factor of zero or below reads 100.
    return factor > 0 ? scale * 100 / factor : 100;
}

ps::VRect centredDestination(const ps::VRect& pane, std::int32_t iw, std::int32_t ih) {
    ps::VRect d = pane;
    const std::int32_t paneHeight = pane.bottom - pane.top, paneWidth = pane.right - pane.left;
    // Each axis is decided alone: an image taller than the pane fills the pane's height but is
    // still centred across if it is narrower.
    if (paneHeight >= ih) {
        d.top = pane.top + (paneHeight - ih) / 2;
        d.bottom = d.top + ih;
    }
    if (paneWidth >= iw) {
        d.left = pane.left + (paneWidth - iw) / 2;
        d.right = d.left + iw;
    }
    return d;
}

std::int32_t displayModeFor(std::int32_t imageMode) {
    switch (imageMode) {
    case ps::plugInModeGray16: return ps::plugInModeGrayScale;
    case ps::plugInModeRGB48: return ps::plugInModeRGBColor;
    case ps::plugInModeLab48: return ps::plugInModeLabColor;
    case ps::plugInModeCMYK64: return ps::plugInModeCMYKColor;
    case ps::plugInModeDeepMultichannel: return ps::plugInModeMultichannel;
    case ps::plugInModeDuotone16: return ps::plugInModeDuotone;
    default: return imageMode;
    }
}

void convertToDisplay(const void* source, std::int32_t sourceRowBytes, std::uint8_t* target,
                      std::int32_t targetRowBytes, std::int32_t rows, std::int32_t columns,
                      std::int32_t planes) {
    const auto* row = static_cast<const std::uint8_t*>(source);
    for (std::int32_t y = 0; y < rows; ++y) {
        const auto* in = reinterpret_cast<const std::uint16_t*>(row);
        std::uint8_t* out = target + std::ptrdiff_t(y) * targetRowBytes;
        // Planes are interleaved, so one row is columns x planes consecutive samples. 32768 and
        // above give 255; otherwise the low 7 bits are dropped, so 16384 gives 128.
        for (std::int32_t i = 0; i < columns * planes; ++i) out[i] = displaySample(in[i]);
        row += sourceRowBytes;
    }
}

}  // namespace vel
