/*
 * Portable layout arithmetic for the dialog. Pixel sizes become dialog units by the font's average
 * character width and height. measureAnchor stores the distances a control keeps from the client's
 * edges or centre, and anchoredPlace reapplies them for a new client size, so measureAnchor must
 * run first. The gradient helpers split a width or height into equal bands and give each band a
 * colour.
 */
#include "dialog_geometry.h"

#include <algorithm>

namespace vel {

// Average character width, rounded: alphabetWidth 312 gives (12 + 1) / 2 = 6, so 60 pixels are 60
// * 4 / 6 = 40 units. A zero base yields 0 rather than a division by zero.
std::int32_t pixelsToDialogX(std::int32_t pixels, const FontMeasure& font) {
    const std::int32_t base = (font.alphabetWidth / 26 + 1) / 2;
    return base == 0 ? 0 : pixels * 4 / base;
}

std::int32_t pixelsToDialogY(std::int32_t pixels, const FontMeasure& font) {
    // With a height of 16 pixels, 32 pixels are 32 * 8 / 16 = 16 units.
    return font.height == 0 ? 0 : pixels * 8 / font.height;
}

UnitRect companionEditRect(const ControlSlot& slot, bool vertical) {
    UnitRect r{0, 0, slot.editWidth, slot.editHeight};
    // Vertical: centred under the control, 2 units below it. Example: x 10, width 100, edit width
    // 30 gives x 45.
    if (vertical) {
        r.x = slot.x + (slot.width - slot.editWidth) / 2;
        r.y = slot.y + slot.height + 2;
    } else {
        // Horizontal: 5 units right of the control, centred on its height.
        r.x = slot.x + slot.width + 5;
        r.y = slot.y + (slot.height - slot.editHeight) / 2;
    }
    return r;
}

void measureAnchor(ControlSlot& slot, std::int32_t w, std::int32_t h) {
    // Centre bits keep the offset from the client's centre; otherwise the distance from the right
    // or bottom edge. Example: width 485, x 400, control width 50 gives anchorDx 35.
    slot.anchorDx = (slot.anchor & AnchorCentreX) ? slot.x - w / 2 : w - slot.width - slot.x;
    slot.anchorDy = (slot.anchor & AnchorCentreY) ? slot.y - h / 2 : h - slot.height - slot.y;
}

UnitRect anchoredPlace(const ControlSlot& slot, std::int32_t w, std::int32_t h, bool isPreview) {
    UnitRect r{slot.x, slot.y, slot.width, slot.height};
    const std::uint32_t bits = slot.anchor;
    // Centre wins over the edge bits; left plus right stretches the width; right alone moves the
    // control. Continuing the example, a width of 600 with AnchorRight gives x = 600 - 35 - 50 =
    // 515.
    if (bits & AnchorCentreX)
        r.x = w / 2 + slot.anchorDx;
    else if ((bits & AnchorLeft) && (bits & AnchorRight))
        r.width = w - slot.anchorDx - r.x;
    else if (bits & AnchorRight)
        r.x = w - slot.anchorDx - r.width;
    if (bits & AnchorCentreY)
        r.y = h / 2 + slot.anchorDy;
    else if ((bits & AnchorTop) && (bits & AnchorBottom))
        r.height = h - slot.anchorDy - r.y;
    else if (bits & AnchorBottom)
        r.y = h - slot.anchorDy - r.height;
    if (isPreview) {
        // The preview's floor, so a small client never leaves it with a zero or negative size.
        r.width = std::max(r.width, 10);
        r.height = std::max(r.height, 10);
    }
    return r;
}

// Interpolates each of the low three bytes on its own; the top byte comes out 0. Band 0 gives
// colour1 and band 63 gives colour2. A channel from 0 to 255 at band 21 is 255 * 21 / 63 = 85.
// Signed arithmetic lets a channel fall as well as rise.
std::uint32_t gradientBandColor(std::uint32_t c1, std::uint32_t c2, int band) {
    std::uint32_t colour = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::int32_t a = std::int32_t((c1 >> shift) & 0xFF);
        const std::int32_t b = std::int32_t((c2 >> shift) & 0xFF);
        const std::int32_t channel = a + (b - a) * band / (kGradientBands - 1);
        colour |= std::uint32_t(channel) << shift;
    }
    return colour;
}

std::int32_t gradientBandStart(int band, std::int32_t extent) {
    // Across 640 pixels, band 1 starts at 10 and band 64 at 640, so the last band ends exactly at
    // the edge.
    return band * extent / kGradientBands;
}

}  // namespace vel
