// Arithmetic of the dialog's layout: dialog units from the font's measures,
// the companion edit box's place, anchoring on resize and the gradient
// background's bands. Portable.
#pragma once

#include <cstdint>

#include "control_slot.h"

namespace vel {

struct UnitRect {
    std::int32_t x, y, width, height;
};

// What the dialog font measures: the pixel width of the 52 letters A-Z a-z
// and the character height.
struct FontMeasure {
    std::int32_t alphabetWidth;
    std::int32_t height;
};

std::int32_t pixelsToDialogX(std::int32_t pixels, const FontMeasure& font);
std::int32_t pixelsToDialogY(std::int32_t pixels, const FontMeasure& font);

// The companion edit box of a kind 1 or 13 control, in dialog units.
UnitRect companionEditRect(const ControlSlot& slot, bool vertical);

// Anchor bits of setControlAnchor.
enum AnchorBit : std::uint32_t {
    AnchorLeft = 0x1,
    AnchorRight = 0x2,
    AnchorTop = 0x4,
    AnchorBottom = 0x8,
    AnchorCentreX = 0x10,
    AnchorCentreY = 0x20,
};

// Distances the anchoring keeps, for a client of width x height dialog units.
void measureAnchor(ControlSlot& slot, std::int32_t clientWidth, std::int32_t clientHeight);

// The slot's place after a resize to width x height (dialog units); the
// preview keeps at least 10 x 10.
UnitRect anchoredPlace(const ControlSlot& slot, std::int32_t clientWidth,
                       std::int32_t clientHeight, bool isPreview);

// The gradient background: 64 bands of colour k from colour1 to colour2.
constexpr int kGradientBands = 64;
std::uint32_t gradientBandColor(std::uint32_t colour1, std::uint32_t colour2, int band);
// First row (or column) of band k across `extent` pixels; band 64 gives extent.
std::int32_t gradientBandStart(int band, std::int32_t extent);

}  // namespace vel
