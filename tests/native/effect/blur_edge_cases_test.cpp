// The blur's coefficients, warm-up and tail, and its behaviour on flat areas
// and narrow tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "blur_coefficients.h"
#include "effect_fixtures.h"
#include "portable_pow.h"

namespace vel::effect {
namespace {

using testing::fillSource;
using testing::formatOf;
using testing::process;
using testing::RecordingServices;
using testing::settings;

struct CoefficientCase {
    int radius;
    double q;
    int warmUp;
    int tailLength;
};

TEST(BlurCoefficients, FollowTheRadius) {
    const CoefficientCase cases[] = {
        {1, 0.0341, 0, 1},   // t < 1: no warm-up, a one-sample tail
        {20, 0.9640, 1, 2},  // t = 1.93
        {100, 5.8000, 11, 12},
        {1000, 75.60, 151, 152},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        BlurCoefficients k = makeBlurCoefficients(c.radius, false, 1);
        EXPECT_NEAR(k.q, c.q, c.q * 2e-3);
        EXPECT_EQ(k.warmUp, c.warmUp);
        EXPECT_EQ(k.tailLength, c.tailLength);
        EXPECT_NEAR(k.B + k.a1 + k.a2 + k.a3, 1.0, 1e-12);
    }
}

TEST(BlurCoefficients, PreviewZoomShrinksTheRadius) {
    // 25 % preview of radius 200 is s = 5.0, the same as radius 50 at full size.
    BlurCoefficients preview = makeBlurCoefficients(200, true, 4);
    BlurCoefficients full = makeBlurCoefficients(50, false, 1);
    EXPECT_EQ(preview.q, full.q);
    EXPECT_EQ(preview.B, full.B);
    EXPECT_EQ(preview.a1, full.a1);
    // Outside the preview the zoom plays no part.
    EXPECT_EQ(makeBlurCoefficients(200, false, 4).q, makeBlurCoefficients(200, false, 1).q);
}

TEST(PortablePow, AgreesWithTheLibrary) {
    for (int radius = 1; radius <= 1000; ++radius)
        for (int zoom : {1, 3, 7, 13}) {
            double s = radius / 10.0 / zoom;
            double expected = std::pow(s, 1.115);
            EXPECT_NEAR(portablePow(s, 1.115), expected, expected * 1e-14) << s;
        }
}

// A one-row image whose blur is cancelled right after the horizontal pass of
// the reference (the fast path blurs in place; after a cancel the host
// restores its copy or the preview starts again): the output still holds the unblurred row except where the mirrored tail
// stored the causal filter's continuation.
TEST(BlurLine, TailWritesTheLastPositionsOfTheRow) {
    struct Case {
        int radius;
        int changedFrom;  // first column the tail may change
    };
    for (Case c : {Case{1, 9}, Case{20, 8}}) {
        SCOPED_TRACE(c.radius);
        MemoryRequest r(formatOf(1, false), 10, 1);
        const int row[10] = {10, 200, 30, 90, 250, 0, 60, 120, 180, 240};
        fillSource(r, [&](int x, int, int) { return row[x]; });
        RecordingServices svc;
        svc.cancelFromCall = 1;  // the check after the horizontal pass (call 0 is the row's)
        process(r, r.makeRun(settings(c.radius, kAlphaBlur)), svc, EffectPath::reference);

        // The same steps written out for this one row.
        BlurCoefficients k = makeBlurCoefficients(c.radius, false, 1);
        FilterState f;
        f.reset(row[k.warmUp]);
        for (int p = k.warmUp; p >= 1; --p) f.step(k, row[p]);
        for (int n = 0; n < 10; ++n) f.step(k, row[n]);
        int expected[10];
        for (int n = 0; n < 10; ++n) expected[n] = row[n];
        for (int j = 0; j < k.tailLength; ++j)
            expected[9 - j] = std::clamp(truncateSample(f.step(k, expected[9 - j])), 0, 255);

        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(r.output(x, 0, 0), expected[x]) << x;
            if (x < c.changedFrom) {
                EXPECT_EQ(r.output(x, 0, 0), row[x]) << x;
            }
        }
        EXPECT_NE(r.output(9, 0, 0), row[9]);
    }
}

TEST(BlurLine, FlatAreasComeOutAtMostTwoUnitsDarker) {
    struct Case {
        int imageMode, value;
    };
    const Case cases[] = {{1, 0}, {1, 1}, {1, 128}, {1, 255}, {10, 1000}, {10, 32768}};
    for (const Case& c : cases) {
        for (int radius : {1, 20, 200, 1000}) {
            SCOPED_TRACE(::testing::Message()
                         << "mode " << c.imageMode << " value " << c.value << " radius " << radius);
            MemoryRequest r(formatOf(c.imageMode, false), 23, 17);
            fillSource(r, [&](int, int, int) { return c.value; });
            RecordingServices svc;
            process(r, r.makeRun(settings(radius, kAlphaBlur)), svc);
            for (int v : r.outputSamples()) {
                EXPECT_LE(v, c.value);
                EXPECT_GE(v, c.value - 2);
            }
        }
    }
}

TEST(BlurLine, RadiusOneIsAlmostACopyOfAGentleImage) {
    MemoryRequest r(formatOf(3, false), 40, 30);
    fillSource(r, [](int x, int y, int z) { return 40 + x + y + z * 60; });
    RecordingServices svc;
    process(r, r.makeRun(settings(1, kAlphaBlur)), svc);
    for (int y = 1; y < 29; ++y)
        for (int x = 1; x < 39; ++x)
            for (int z = 0; z < 3; ++z) {
                int in = r.source(x, y, z);
                EXPECT_LE(r.output(x, y, z), in);
                EXPECT_GE(r.output(x, y, z), in - 2);
            }
}

// The horizontal pass reads the output, which covers only the tile: a tile
// narrower than the warm-up never sees the buffer's samples beside it.
TEST(BlurLine, TileNarrowerThanTheWarmUpReadsOnlyItsOwnEdges) {
    MemoryRequest r(formatOf(1, false), 20, 12);
    fillSource(r, [](int x, int, int) { return x >= 5 && x < 8 ? 200 : 0; });
    r.setTile(5, 0, 8, 12);
    ASSERT_GT(makeBlurCoefficients(200, false, 1).warmUp, 3);
    RecordingServices svc;
    process(r, r.makeRun(settings(200, kAlphaBlur)), svc);
    for (int v : r.outputSamples()) {
        EXPECT_LE(v, 200);
        EXPECT_GE(v, 198);
    }
}

TEST(BlurLine, PreviewAtZoomFourMatchesTheSmallerRadius) {
    MemoryRequest preview(formatOf(3, false), 37, 29);
    testing::fillRandom(preview, 7);
    MemoryRequest full(formatOf(3, false), 37, 29);
    testing::fillRandom(full, 7);
    RecordingServices a, b;
    process(preview, preview.makeRun(settings(200, kSoftFocus), true, 4), a);
    process(full, full.makeRun(settings(50, kSoftFocus), false, 1), b);
    EXPECT_EQ(preview.outputSamples(), full.outputSamples());
}

}  // namespace
}  // namespace vel::effect
