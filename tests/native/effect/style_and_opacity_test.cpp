// The nine styles, the mid-grey fill, the opacity mix and the luminosity
// weighting: per sample, and through the whole handler where the image's
// transparency or mode changes the rules.
#include <gtest/gtest.h>

#include <cstdint>

#include "effect_fixtures.h"
#include "style_blend.h"

namespace vel::effect {
namespace {

using testing::fillSource;
using testing::formatOf;
using testing::process;
using testing::RecordingServices;
using testing::settings;

// Each case is one styledSample call with source S, blurred sample O, transparency A, source
// transparency Sa and sample maximum M, plus the expected result.
struct StyleCase {
    const char* what;
    int style;
    ChannelRole role;
    int S, O, A, Sa, M;
    int expected;
};

// These are the roles as flatResult builds them: the first flag marks an image with transparency
// and the second the transparency sample itself, while kLabChromatic sets only the third flag.
constexpr ChannelRole kColour{false, false, false};
constexpr ChannelRole kColourWithAlpha{true, false, false};
constexpr ChannelRole kAlpha{true, true, false};
constexpr ChannelRole kLabChromatic{false, false, true};

TEST(StyledSample, FollowsEachStylesRule) {
    // Expected values are written as the arithmetic they come from. For A halfway, the source is
    // weighted by M − A and the blur by A, each truncated: 100 × 127 / 255 = 49 plus 200 × 128 /
    // 255 = 100. For the transparency union the result is 200 + 100 × 55 / 255 = 200 + 21.
    const StyleCase cases[] = {
        {"normal blur without transparency is the blur", kNormalBlur, kColour, 10, 90, 0, 0, 255,
         90},
        {"normal blur, A = 0 keeps the source", kNormalBlur, kColourWithAlpha, 10, 90, 0, 0, 255,
         10},
        {"normal blur, A = M takes the blur", kNormalBlur, kColourWithAlpha, 10, 90, 255, 0, 255,
         90},
        {"normal blur, A halfway", kNormalBlur, kColourWithAlpha, 100, 200, 128, 0, 255, 49 + 100},
        {"normal blur transparency: union", kNormalBlur, kAlpha, 0, 100, 0, 200, 255, 21 + 200},
        {"alpha blur is the blur", kAlphaBlur, kAlpha, 10, 90, 0, 200, 255, 90},
        {"sketched darkens", kSketched, kColour, 120, 80, 0, 0, 255, 80},
        {"sketched keeps the darker source", kSketched, kColour, 60, 80, 0, 0, 255, 60},
        {"sketched transparency: union", kSketched, kAlpha, 0, 255, 0, 0, 255, 255},
        {"glow lightens", kGlow, kColour, 120, 80, 0, 0, 255, 120},
        {"moody multiplies", kMoody, kColour, 128, 200, 0, 0, 255, 100},
        {"moody multiplies transparency", kMoody, kAlpha, 128, 200, 0, 0, 255, 100},
        {"moody leaves Lab's a and b", kMoody, kLabChromatic, 128, 200, 0, 0, 255, 200},
        {"misty screens", kMisty, kColour, 128, 200, 0, 0, 255, 255 - 127 * 55 / 255},
        {"misty leaves Lab's a and b", kMisty, kLabChromatic, 128, 200, 0, 0, 255, 200},
        {"soft focus, bright blur", kSoftFocus, kColour, 0, 200, 0, 0, 255, 173},
        {"soft focus, dark blur", kSoftFocus, kColour, 255, 100, 0, 0, 255, 2 * 192 * 100 / 255},
        {"soft focus applies in Lab", kSoftFocus, kLabChromatic, 0, 200, 0, 0, 255, 173},
        {"soft focus 16-bit", kSoftFocus, kColour, 0, 16384, 0, 0, 32768,
         32768 - 2 * 16384 * 24576 / 32768},
        {"vibrant color, dark source", kVibrantColor, kColour, 100, 200, 0, 0, 255,
         2 * 200 * 100 / 255},
        {"vibrant color, bright source", kVibrantColor, kColour, 200, 100, 0, 0, 255,
         255 - 2 * 55 * 155 / 255},
        {"vibrant color 16-bit extreme", kVibrantColor, kColour, 16383, 32768, 0, 0, 32768, 32766},
        {"over exposed clips", kOverExposed, kColour, 200, 100, 0, 0, 255, 255},
        {"over exposed adds", kOverExposed, kColour, 100, 100, 0, 0, 255, 200},
        {"over exposed leaves Lab's a and b", kOverExposed, kLabChromatic, 200, 100, 0, 0, 255,
         100},
        {"unknown style 8-bit: mid-grey", 9, kColour, 10, 90, 0, 0, 255, 127},
        {"unknown style 16-bit: mid-grey", -1, kAlpha, 10, 90, 0, 0, 32768, 16384},
    };
    // Every case must give the same result from the 64-bit and the 32-bit instantiation, including
    // the 16-bit cases at M = 32768.
    for (const StyleCase& c : cases) {
        EXPECT_EQ(styledSample<std::int64_t>(c.style, c.role, c.S, c.O, c.A, c.Sa, c.M), c.expected)
            << c.what;
        EXPECT_EQ(styledSample<std::int32_t>(c.style, c.role, c.S, c.O, c.A, c.Sa, c.M), c.expected)
            << c.what;
    }
}

// Each case is one mixedByOpacity call with source S, styled sample O, opacity in percent, the
// luminosity flag and maximum M.
struct OpacityCase {
    const char* what;
    int S, O, opacity;
    bool luminosity;
    int M, expected;
};

TEST(MixedByOpacity, WeighsStyledAgainstSource) {
    // At half opacity, 10 and 91 average to 50.5, which truncates to 50. With luminosity on, a
    // black styled sample leaves the source and a white one is taken whole.
    const OpacityCase cases[] = {
        {"full opacity is the styled image", 10, 90, 100, false, 255, 90},
        {"half opacity averages, truncated", 10, 91, 50, false, 255, 50},
        {"luminosity: a black styled sample keeps the source", 77, 0, 100, true, 255, 77},
        {"luminosity: a white styled sample keeps itself", 77, 255, 100, true, 255, 255},
        {"luminosity: mid sample at half opacity", 0, 128, 50, true, 255, 128 * 25 / 100},
        {"luminosity 16-bit white", 5, 32768, 100, true, 32768, 32768},
    };
    for (const OpacityCase& c : cases)
        EXPECT_EQ(mixedByOpacity<std::int64_t>(c.S, c.O, c.opacity, c.luminosity, c.M), c.expected)
            << c.what;
}

// The plain blur of a request (Alpha Blur writes nothing over it).
MemoryRequest blurredCopy(const MemoryRequest& original, int radius) {
    MemoryRequest r = original;
    // The tile is widened to the whole buffer so that every pixel is blurred, whatever tile the
    // original had, and processEffect is called directly rather than through testing::process.
    r.setTile(0, 0, r.tile().bufferWidth, r.tile().bufferHeight);
    RecordingServices svc;
    processEffect(r.makeRun(settings(radius, kAlphaBlur)), r.buffers(), svc);
    return r;
}

// At radius 30 with no transparency, Normal Blur must equal the plain blur bit for bit.
TEST(StyleStep, NormalBlurWithoutTransparencyIsThePlainBlur) {
    MemoryRequest r(formatOf(3, false), 31, 19);
    testing::fillRandom(r, 3);
    MemoryRequest blur = blurredCopy(r, 30);
    RecordingServices svc;
    process(r, r.makeRun(settings(30, kNormalBlur)), svc);
    EXPECT_EQ(r.outputSamples(), blur.outputSamples());
}

TEST(StyleStep, NormalBlurWithTransparencyLaysTheBlurOverTheSource) {
    // Left half transparent, right half opaque, random colour everywhere.
    MemoryRequest r(formatOf(3, true), 40, 10);
    std::mt19937 rng(11);
    // Columns 0 to 19 get transparency 0 and columns 20 to 39 get 255; seed 11 fixes the random
    // colour.
    fillSource(r,
               [&](int x, int, int z) { return z == 3 ? (x < 20 ? 0 : 255) : int(rng() % 256); });
    RecordingServices svc;
    process(r, r.makeRun(settings(3, kNormalBlur)), svc);
    for (int y = 0; y < 10; ++y) {
        // Far from the edge the blurred transparency is 0: the source shows.
        for (int z = 0; z < 4; ++z) EXPECT_EQ(r.output(2, y, z), r.source(2, y, z)) << y;
        // The transparency union never lowers transparency, so every output is at least its
        // source.
        for (int x = 0; x < 40; ++x) EXPECT_GE(r.output(x, y, 3), r.source(x, y, 3)) << x;
    }
}

TEST(StyleStep, MoodyOnLabDarkensOnlyTheLightness) {
    // In mode 9, planes 1 and 2 must equal the blur, plane 0 must never exceed it, and at least
    // one pixel must come out strictly darker.
    MemoryRequest r(formatOf(9, false), 25, 25);
    testing::fillRandom(r, 5);
    MemoryRequest blur = blurredCopy(r, 40);
    RecordingServices svc;
    process(r, r.makeRun(settings(40, kMoody)), svc);
    int darker = 0;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) {
            EXPECT_LE(r.output(x, y, 0), blur.output(x, y, 0));
            darker += r.output(x, y, 0) < blur.output(x, y, 0);
            EXPECT_EQ(r.output(x, y, 1), blur.output(x, y, 1));
            EXPECT_EQ(r.output(x, y, 2), blur.output(x, y, 2));
        }
    EXPECT_GT(darker, 0);
}

TEST(OpacityStep, HalfOpacityAveragesStyledAndSource) {
    MemoryRequest r(formatOf(4, false), 20, 20);
    testing::fillRandom(r, 9);
    MemoryRequest blur = blurredCopy(r, 60);
    RecordingServices svc;
    // Alpha Blur leaves the blur as it is, so at opacity 50 each of the four planes is the
    // truncated mean of source and blur.
    process(r, r.makeRun(settings(60, kAlphaBlur, 50)), svc);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            for (int z = 0; z < 4; ++z)
                ASSERT_EQ(r.output(x, y, z), (r.source(x, y, z) + blur.output(x, y, z)) / 2);
}

TEST(StyleStep, AnUnknownStyleFillsMidGrey) {
    struct Case {
        int imageMode, grey;
    };
    // Mid-grey is half the maximum, truncated: 127 in mode 3 and 16384 in mode 11, written over
    // every sample, transparency included.
    for (Case c : {Case{3, 127}, Case{11, 16384}}) {
        MemoryRequest r(formatOf(c.imageMode, true), 9, 7);
        testing::fillRandom(r, 2);
        RecordingServices svc;
        process(r, r.makeRun(settings(20, 9)), svc);
        for (int v : r.outputSamples()) EXPECT_EQ(v, c.grey);
    }
}

}  // namespace
}  // namespace vel::effect
