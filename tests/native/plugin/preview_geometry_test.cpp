// The preview's arithmetic: fitting, the reduced request with its scroll
// correction, the zoom buttons' steps, the readout, centring and the
// 16-bit samples shown at 8 bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "preview_geometry.h"

namespace vel {
namespace {

// Takes coordinates in the reading order left, top, right, bottom and builds the Rect16, whose
// fields run top, left, bottom, right.
ps::Rect16 rect(int left, int top, int right, int bottom) {
    return {ps::int16(top), ps::int16(left), ps::int16(bottom), ps::int16(right)};
}

struct FitCase {
    int imageWidth, imageHeight, paneWidth, paneHeight, expected;
};

// The pane is narrowed by one pixel on each side, in place, before fitting. Each axis then needs
// ceil(image / pane) and the larger wins: 4000 / 300 needs 14 and 3000 / 200 needs 15, so 15.
TEST(FitFactor, SmallestFactorThatShowsTheWholeImage) {
    const FitCase cases[] = {
        {4000, 3000, 302, 202, 15},  // the pane loses its frame: 300 x 200
        {300, 300, 500, 400, 1},     // smaller than the pane
        {6000, 4000, 680, 502, 9},   // the wider side decides: ceil(6000 / 678)
        {6000, 1, 302, 302, 1},      // 20 would leave a single row with none
        {3, 2, 302, 202, 1},
    };
    for (const FitCase& c : cases) {
        ps::Rect16 pane = rect(0, 0, c.paneWidth, c.paneHeight);
        EXPECT_EQ(fitFactor(rect(0, 0, c.imageWidth, c.imageHeight), pane), c.expected)
            << c.imageWidth << " x " << c.imageHeight;
        EXPECT_EQ(pane.left, 1);
        EXPECT_EQ(pane.bottom, c.paneHeight - 1);
    }
}

TEST(FitFactor, FactorThatWouldEmptyASideIsLowered) {
    // 100 x 2 in a 10 x 10 pane: ceil(100 / 8) = 13 would leave no row;
    // 2 is the largest factor that keeps one.
    ps::Rect16 pane = rect(0, 0, 10, 10);
    EXPECT_EQ(fitFactor(rect(0, 0, 100, 2), pane), 2);
}

// Factors above 12 come only as 14 and 16, so 13 and 15 round up. Anything below 1 becomes 1 and
// anything above 16 becomes 16.
TEST(ClampZoomFactor, KeepsToTheListsFactors) {
    const std::pair<int, int> cases[] = {{-5, 1}, {0, 1}, {1, 1}, {12, 12}, {13, 14},
                                         {14, 14}, {15, 16}, {16, 16}, {40, 16}};
    for (auto [in, out] : cases) EXPECT_EQ(clampZoomFactor(in), out) << in;
}

// With the whole image visible there is nothing to scroll, so both offsets are reset to 0.
TEST(ProxyView, ImageSmallerThanThePaneIsTakenWholeAndNotScrolled) {
    std::int32_t sx = 50, sy = -30;
    const ProxyView v = proxyView(rect(0, 0, 300, 200), rect(0, 0, 500, 400), 1, 1, sx, sy);
    EXPECT_FALSE(v.cropped);
    EXPECT_EQ(v.inRect.left, 0);
    EXPECT_EQ(v.inRect.right, 300);
    EXPECT_EQ(v.inRect.top, 0);
    EXPECT_EQ(v.inRect.bottom, 200);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
}

// The reduced image is 1500 x 1000. Centring the 500 x 400 pane puts its left at (1500 - 500) / 2
// = 500 and its top at (1000 - 400) / 2 = 300.
TEST(ProxyView, VisiblePartIsCentredAndMovedByTheScrollOffset) {
    std::int32_t sx = 0, sy = 0;
    // 6000 x 4000 at factor 4: 1500 x 1000, the pane shows 500 x 400.
    ProxyView v = proxyView(rect(0, 0, 6000, 4000), rect(0, 0, 500, 400), 4, 1, sx, sy);
    EXPECT_TRUE(v.cropped);
    EXPECT_EQ(v.sampled.right, 1500);
    EXPECT_EQ(v.inRect.left, 500);
    EXPECT_EQ(v.inRect.right, 1000);
    EXPECT_EQ(v.inRect.top, 300);
    EXPECT_EQ(v.inRect.bottom, 700);

    // Offsets count full-size pixels and are divided by the factor 4 before use, so -400 moves
    // left by 100 and 80 moves down by 20. While in range, they stay as given.
    sx = -400;  // 100 reduced pixels to the left
    sy = 80;
    v = proxyView(rect(0, 0, 6000, 4000), rect(0, 0, 500, 400), 4, 1, sx, sy);
    EXPECT_EQ(v.inRect.left, 400);
    EXPECT_EQ(v.inRect.top, 320);
    EXPECT_EQ(sx, -400);
    EXPECT_EQ(sy, 80);
}

// 4000 / 4 = 1000 would put the left at 1500 against a largest of 1000. The view stops there, and
// the offset is rewritten to the one that reaches that edge exactly. Upward, -9000 / 4 overshoots
// top 0, and -1200 is the offset that moves exactly 300 up.
TEST(ProxyView, ScrollingPastAnEdgeStopsThereAndLowersTheOffset) {
    std::int32_t sx = 4000, sy = -9000;
    const ProxyView v = proxyView(rect(0, 0, 6000, 4000), rect(0, 0, 500, 400), 4, 1, sx, sy);
    EXPECT_EQ(v.inRect.right, 1500);
    EXPECT_EQ(v.inRect.left, 1000);
    EXPECT_EQ(v.inRect.top, 0);
    EXPECT_EQ(v.inRect.bottom, 400);
    // Centred left edge 500 + 1000 overshot by 500 reduced pixels.
    EXPECT_EQ(sx, 4000 - 500 * 4);
    EXPECT_EQ(sy, -300 * 4);
}

// Start edges round up and end edges round down: 103 / 4 gives 25 and 57 / 4 gives 14.
TEST(ProxyView, OddFilterRectangleIsReducedInwards) {
    std::int32_t sx = 0, sy = 0;
    const ProxyView v = proxyView(rect(3, 5, 103, 57), rect(0, 0, 500, 400), 4, 1, sx, sy);
    EXPECT_EQ(v.sampled.left, 1);   // ceil(3 / 4)
    EXPECT_EQ(v.sampled.top, 2);    // ceil(5 / 4)
    EXPECT_EQ(v.sampled.right, 25);
    EXPECT_EQ(v.sampled.bottom, 14);
}

// At magnification 2 the 400-pixel pane shows 200 image pixels, centred at (1000 - 200) / 2 = 400.
TEST(ProxyView, MagnificationShrinksTheVisiblePart) {
    std::int32_t sx = 0, sy = 0;
    const ProxyView v = proxyView(rect(0, 0, 1000, 1000), rect(0, 0, 400, 400), 1, 2, sx, sy);
    EXPECT_EQ(v.inRect.right - v.inRect.left, 200);
    EXPECT_EQ(v.inRect.left, 400);
}

struct StepCase {
    int current;
    bool zoomIn, shift, ctrl;
    int expected;
};

// Zooming in lowers the factor. A plain step skips 13 and 15, and zooming in from 1 gives 0. Shift
// sends in to 1 and out to kZoomFit, Ctrl sends in to 1 and out to 16, and with both held, out
// goes to kZoomFit.
TEST(ZoomButtonTarget, StepsSkipThirteenAndFifteenAndModifiersJump) {
    const StepCase cases[] = {
        {12, false, false, false, 14}, {14, true, false, false, 12}, {14, false, false, false, 16},
        {16, true, false, false, 14},  {2, true, false, false, 1},   {1, true, false, false, 0},
        {5, true, true, false, 1},     {5, false, true, false, kZoomFit},
        {5, true, false, true, 1},     {5, false, false, true, 16},  {5, false, true, true, kZoomFit},
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(zoomButtonTarget(c.current, c.zoomIn, c.shift, c.ctrl), c.expected)
            << c.current << (c.zoomIn ? " in" : " out") << c.shift << c.ctrl;
}

// The readout is 100 * magnification / factor, truncated: 100 / 3 is 33, 100 / 6 is 16 and 200 / 3
// is 66.
TEST(ZoomPercent, ReadoutOfEveryFactor) {
    const int factors[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16};
    const int percents[] = {100, 50, 33, 25, 20, 16, 14, 12, 11, 10, 9, 8, 7, 6};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(zoomPercent(1, factors[i]), percents[i]);
    EXPECT_EQ(zoomPercent(2, 3), 66);
}

// 101 wide in 500 leaves 399, and its truncated half, 199, goes to the left. 50 tall in 300 leaves
// 125 above. An image larger than the pane takes the pane's rectangle on each axis.
TEST(CentredDestination, SmallImageCentredLargeImageFillsThePane) {
    const ps::VRect pane{10, 20, 310, 520};  // top, left, bottom, right: 500 x 300
    const ps::VRect small = centredDestination(pane, 101, 50);
    EXPECT_EQ(small.left, 20 + 199);
    EXPECT_EQ(small.right, 20 + 199 + 101);
    EXPECT_EQ(small.top, 10 + 125);
    EXPECT_EQ(small.bottom, 10 + 175);
    const ps::VRect large = centredDestination(pane, 800, 600);
    EXPECT_EQ(large.left, 20);
    EXPECT_EQ(large.right, 520);
    EXPECT_EQ(large.top, 10);
    EXPECT_EQ(large.bottom, 310);
}

TEST(DisplayConversion, SixteenBitSamplesBecomeEightBits) {
    // The cases step once per 128 sixteen-bit units, 16384 becoming 128, with 32767 and 32768 both
    // at 255.
    const std::pair<std::uint16_t, int> cases[] = {{0, 0},       {127, 0},     {128, 1},
                                                   {16384, 128}, {32767, 255}, {32768, 255}};
    for (auto [s, expected] : cases) EXPECT_EQ(displaySample(s), expected) << s;

    // Two rows of two RGB pixels, the source rows padded: the padding is skipped.
    const std::vector<std::uint16_t> source{0, 128, 256, 32768, 32767, 1, 99, 99,
                                            384, 0, 0, 0, 0, 32768, 99, 99};
    // Each source row is 16 bytes: two RGB pixels of 16-bit samples and two padding samples, the
    // 99s. Each target row is 7 bytes, and the 0xEE in its seventh byte must survive.
    std::vector<std::uint8_t> target(2 * 7, 0xEE);
    convertToDisplay(source.data(), 16, target.data(), 7, 2, 2, 3);
    const std::vector<std::uint8_t> expected{0, 1, 2, 255, 255, 0, 0xEE,
                                             3, 0, 0, 0, 0, 255, 0xEE};
    EXPECT_EQ(target, expected);
}

// Each 16-bit mode maps to its 8-bit counterpart and the deep multichannel mode to multichannel,
// while an 8-bit mode stays as it is.
TEST(DisplayConversion, SixteenBitModesShowAsTheirEightBitModes) {
    const std::pair<int, int> cases[] = {
        {ps::plugInModeGray16, ps::plugInModeGrayScale}, {ps::plugInModeRGB48, ps::plugInModeRGBColor},
        {ps::plugInModeLab48, ps::plugInModeLabColor},   {ps::plugInModeCMYK64, ps::plugInModeCMYKColor},
        {ps::plugInModeDuotone16, ps::plugInModeDuotone},
        {ps::plugInModeDeepMultichannel, ps::plugInModeMultichannel},
        {ps::plugInModeRGBColor, ps::plugInModeRGBColor}};
    for (auto [mode, shown] : cases) EXPECT_EQ(displayModeFor(mode), shown) << mode;
}

}  // namespace
}  // namespace vel
