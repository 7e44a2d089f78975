// The arithmetic of the dialog's preview: the zoom factor that fits the
// image into the pane, the reduced request for the visible part with the
// scroll offset kept inside the image, the zoom buttons' steps, the readout,
// the centring of the drawn image and the 16-bit samples shown at 8 bits.
// Portable, so every rule is tested without a host or a window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pi_basic.h"
#include "tile_geometry.h"

namespace vel {

// A requested zoom factor that means "whatever fits the pane".
constexpr std::int32_t kZoomFit = -888;
constexpr std::int32_t kLargestZoom = 16;

// The smallest factor that shows the whole filter rectangle in the pane.
// Insets `pane` by one pixel on every side first: the pane keeps its frame.
std::int32_t fitFactor(const ps::Rect16& filterRect, ps::Rect16& pane);

// 1..16 without 13 and 15, which the zoom list never offers.
std::int32_t clampZoomFactor(std::int32_t zoom);

// The part of the reduced image the pane shows.
struct ProxyView {
    ps::Rect16 sampled;  // the filter rectangle reduced by the factor
    ps::Rect16 inRect;   // the visible part of it
    bool cropped;        // the pane is smaller than the reduced image
};

// Centres the visible part on the reduced image, moves it by the scroll
// offset (full-size pixels) and keeps it inside the image, correcting the
// offset by what was cut so that panning stops at the edges. `scale`
// magnifies the view and so divides the visible size.
ProxyView proxyView(const ps::Rect16& filterRect, const ps::Rect16& pane, std::int32_t zoom,
                    std::int32_t scale, std::int32_t& scrollX, std::int32_t& scrollY);

// The factor a click on a zoom button asks for: Shift goes to 100 % or to
// the fitting factor, Ctrl to 100 % or 16; otherwise one step, passing over
// 13 and 15.
std::int32_t zoomButtonTarget(std::int32_t current, bool zoomIn, bool shift, bool ctrl);

// The readout's percentage: scale x 100 / factor, truncated.
std::int32_t zoomPercent(std::int32_t scale, std::int32_t factor);

// Where an image of iw x ih pixels is drawn in the pane: centred where it is
// smaller, filling the pane where it is larger.
ps::VRect centredDestination(const ps::VRect& pane, std::int32_t iw, std::int32_t ih);

// A 16-bit sample (0..32768) as the display's 8 bits.
inline std::uint8_t displaySample(std::uint16_t s) { return s >= 32768 ? 255 : std::uint8_t(s >> 7); }

// The display's 8-bit mode for a 16-bit mode; other modes come back as they are.
std::int32_t displayModeFor(std::int32_t imageMode);

// Converts `rows` x `columns` pixels of `planes` 16-bit samples into 8-bit
// samples, rows `sourceRowBytes` and `targetRowBytes` apart.
void convertToDisplay(const void* source, std::int32_t sourceRowBytes, std::uint8_t* target,
                      std::int32_t targetRowBytes, std::int32_t rows, std::int32_t columns,
                      std::int32_t planes);

}  // namespace vel
