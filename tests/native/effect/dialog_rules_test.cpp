// The effect dialog's arithmetic: the zoom list position of the first
// opening, the list's steps and Randomize's draws.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dialog_rules.h"

namespace vel::effect {
namespace {

TEST(InitialZoomPosition, ShorterSideAgainstThePane) {
    struct Case {
        int imageWidth, imageHeight, paneWidth, paneHeight, expected;
    } const cases[] = {
        {6000, 4000, 680, 500, 7},    // the height decides: 4000 / 500 = 8 -> "12%"
        {4000, 6000, 500, 680, 7},    // the width decides for a portrait image
        {300, 300, 680, 610, 0},      // smaller than the pane: 100 %
        {60000, 30000, 100, 100, 12}, // no further than "7%"
        {1000, 1000, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(initialZoomPosition(c.imageWidth, c.imageHeight, c.paneWidth, c.paneHeight), c.expected)
            << c.imageWidth << " x " << c.imageHeight;
}

TEST(ZoomListStep, StaysInsideTheList) {
    EXPECT_EQ(zoomListStep(0, true), 0);
    EXPECT_EQ(zoomListStep(1, true), 0);
    EXPECT_EQ(zoomListStep(7, false), 8);
    EXPECT_EQ(zoomListStep(12, false), 12);
}

TEST(CrtRandom, DrawsAsTheRunTimeLibrary) {
    // The reference is the sequence srand/rand of the Windows run-time gives.
    CrtRandom random(1);
    EXPECT_EQ(random.next(), 41);
    EXPECT_EQ(random.next(), 18467);
    EXPECT_EQ(random.next(), 6334);
}

TEST(RandomSettings, StayInTheirRangesForEverySeed) {
    for (std::uint32_t seed = 0; seed < 20000; seed += 7) {
        CrtRandom random(seed);
        const RandomSettings s = randomSettings(random);
        ASSERT_GE(s.radius, 5);
        ASSERT_LE(s.radius, 994);
        ASSERT_GE(s.style, 0);
        ASSERT_LE(s.style, 8);
        ASSERT_TRUE(s.luminosity == 0 || s.luminosity == 1);
    }
}

}  // namespace
}  // namespace vel::effect
