// Dialog units, the companion edit box's place, anchoring and the gradient.
#include <gtest/gtest.h>

#include "control_slot.h"
#include "dialog_geometry.h"

namespace vel {
namespace {

// The cases work out as 12 × 4 / 6 = 8 horizontal units and 26 × 8 / 13 = 16 vertical units. A
// zero font measure gives 0 instead of dividing by zero.
TEST(DialogGeometry, PixelsBecomeDialogUnitsThroughTheFont) {
    const FontMeasure font{312, 13};  // 6 pixels a letter on average
    EXPECT_EQ(pixelsToDialogX(12, font), 8);
    EXPECT_EQ(pixelsToDialogY(26, font), 16);
    EXPECT_EQ(pixelsToDialogX(12, {0, 0}), 0);
    EXPECT_EQ(pixelsToDialogY(12, {0, 0}), 0);
}

// Beside: x = 10 + 90 + 5 = 105, and y = 20 + (8 - 10) / 2 = 19, which centres the 10-high box on
// the 8-high bar. Below: x = 10 + (8 - 24) / 2 = 2, y = 20 + 90 + 2 = 112, and the box keeps its
// own width.
TEST(DialogGeometry, CompanionEditBoxBesideOrBelow) {
    ControlSlot slot{};
    slot.x = 10;
    slot.y = 20;
    slot.width = 90;
    slot.height = 8;
    slot.editWidth = 24;
    slot.editHeight = 10;
    const UnitRect beside = companionEditRect(slot, false);
    EXPECT_EQ(beside.x, 105);
    EXPECT_EQ(beside.y, 19);
    slot.width = 8;
    slot.height = 90;
    const UnitRect below = companionEditRect(slot, true);
    EXPECT_EQ(below.x, 2);
    EXPECT_EQ(below.y, 112);
    EXPECT_EQ(below.width, 24);
}

// measureAnchor records the slot's edges against a 300 by 150 dialog, and anchoredPlace places it
// in a 400 by 200 one, which is 100 wider and 50 taller. A right anchor alone moves x by 100, a
// bottom anchor moves y by 50, all four stretch the slot to 140 by 70, and centring moves it by
// half the growth, to (150,75).
TEST(DialogGeometry, AnchorsKeepTheirEdgesOnResize) {
    struct Case {
        std::uint32_t bits;
        UnitRect after;
    } const cases[] = {
        {AnchorLeft | AnchorTop, {100, 50, 40, 20}},
        {AnchorRight, {200, 50, 40, 20}},
        {AnchorLeft | AnchorRight | AnchorTop | AnchorBottom, {100, 50, 140, 70}},
        {AnchorBottom, {100, 100, 40, 20}},
        {AnchorCentreX | AnchorCentreY, {150, 75, 40, 20}},
    };
    for (const Case& c : cases) {
        ControlSlot slot{};
        slot.x = 100;
        slot.y = 50;
        slot.width = 40;
        slot.height = 20;
        slot.anchor = c.bits;
        measureAnchor(slot, 300, 150);
        const UnitRect r = anchoredPlace(slot, 400, 200, false);
        EXPECT_EQ(r.x, c.after.x) << c.bits;
        EXPECT_EQ(r.y, c.after.y) << c.bits;
        EXPECT_EQ(r.width, c.after.width) << c.bits;
        EXPECT_EQ(r.height, c.after.height) << c.bits;
    }
}

// Shrinking 485 by 178 down to 100 by 20 would leave the preview a negative size (228 - 385 wide),
// so the preview flag holds it at 10 by 10.
TEST(DialogGeometry, APreviewShrinksNoSmallerThanTenByTen) {
    ControlSlot slot{};
    slot.x = 5;
    slot.y = 5;
    slot.width = 228;
    slot.height = 154;
    slot.anchor = AnchorLeft | AnchorRight | AnchorTop | AnchorBottom;
    measureAnchor(slot, 485, 178);
    const UnitRect r = anchoredPlace(slot, 100, 20, true);
    EXPECT_EQ(r.width, 10);
    EXPECT_EQ(r.height, 10);
}

// Each channel moves from start to end by (end - start) × band / 63, cut toward zero. Rising, band
// 1 gives 255 / 63 = 4.05, so 4; falling, band 32 gives 255 - 129 = 126 (0x7E). Band starts cut
// the same way: 1 × 178 / 64 = 2.78 gives row 2.
TEST(DialogGeometry, GradientRunsInSixtyFourBands) {
    EXPECT_EQ(gradientBandColor(0x000000, 0xFFFFFF, 0), 0x000000u);
    EXPECT_EQ(gradientBandColor(0x000000, 0xFFFFFF, 63), 0xFFFFFFu);
    EXPECT_EQ(gradientBandColor(0x000000, 0xFFFFFF, 1), 0x040404u);
    EXPECT_EQ(gradientBandColor(0xFF0000, 0x0000FF, 63), 0x0000FFu);  // channels apart
    EXPECT_EQ(gradientBandColor(0x0000FF, 0x000000, 32), 0x00007Eu);  // falling too
    EXPECT_EQ(gradientBandStart(0, 178), 0);
    EXPECT_EQ(gradientBandStart(1, 178), 2);
    EXPECT_EQ(gradientBandStart(64, 178), 178);
}

}  // namespace
}  // namespace vel
