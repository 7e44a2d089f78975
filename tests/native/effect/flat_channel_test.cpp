// A channel that is flat before the blur is flat after it: the blur of a
// constant is that constant, at every radius, in both depths, with and
// without transparency, so an opaque layer stays opaque and a flat colour
// comes out as the style makes it of itself. The fast path leaves the same
// bits as the reference on every one of these runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "effect_fixtures.h"
#include "style_blend.h"

namespace vel::effect {
namespace {

using testing::formatOf;
using testing::RecordingServices;

constexpr int kStyles = 9;  // Normal Blur .. Over Exposed

struct Depth {
    int mode;  // RGB or RGB48
    const char* name;
};

// What the run makes of a flat pixel whose blurred value is its own: the
// style laid over the source, then the opacity mix. Transparency is opaque.
std::int64_t flatResult(int style, bool hasAlpha, bool isAlpha, std::int64_t S, std::int64_t M) {
    const ChannelRole role{hasAlpha, isAlpha, false};
    const std::int64_t styled = styledSample<std::int64_t>(style, role, S, S, M, M, M);
    return mixedByOpacity<std::int64_t>(S, styled, 100, false, M);
}

// The first sample of plane z that differs from the expected value, as text;
// empty when the plane holds it everywhere.
std::string firstDifference(const MemoryRequest& r, int z, std::int64_t expected) {
    const TileGeometry& t = r.tile();
    for (int y = t.yStart; y < t.yEnd; ++y)
        for (int x = t.xStart; x < t.xEnd; ++x)
            if (r.output(x, y, z) != expected)
                return "plane " + std::to_string(z) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                       "): " + std::to_string(r.output(x, y, z)) + " instead of " + std::to_string(expected);
    return "";
}

TEST(FlatChannel, StaysFlatThroughEveryRadiusStyleAndDepth) {
    const Depth depths[] = {{3, "8-bit"}, {11, "16-bit"}};
    for (const Depth& depth : depths) {
        for (const bool alpha : {false, true}) {
            for (int radius = 1; radius <= 1000; ++radius) {
                // Every style at every radius would repeat the blur's work
                // nine times over; the styles take turns across the radii,
                // and each meets both a full-range and a mid-range colour.
                const int style = radius % kStyles;
                MemoryRequest probe(formatOf(depth.mode, alpha), 1, 1);
                const int M = probe.sampleMax();
                const int colour = radius % 2 ? M : (radius * 7919) % (M + 1);
                SCOPED_TRACE(std::string(depth.name) + (alpha ? " with transparency" : "") + ", radius " +
                             std::to_string(radius) + ", style " + std::to_string(style) + ", colour " +
                             std::to_string(colour));

                MemoryRequest reference(formatOf(depth.mode, alpha), 13, 9);
                testing::fillSource(reference, [&](int, int, int z) { return z == 3 ? M : colour; });
                MemoryRequest fast(reference);
                RecordingServices referenceServices, fastServices;
                fastServices.threads = 2;
                const EffectRun run = reference.makeRun(testing::settings(radius, style));
                testing::process(reference, run, referenceServices, EffectPath::reference);
                testing::process(fast, fast.makeRun(testing::settings(radius, style)), fastServices,
                                 EffectPath::fast);

                for (int z = 0; z < reference.format().planes; ++z) {
                    const std::string wrong =
                        firstDifference(reference, z, flatResult(style, alpha, z == 3, z == 3 ? M : colour, M));
                    ASSERT_EQ(wrong, "");
                }
                ASSERT_EQ(fast.outputSamples(), reference.outputSamples()) << "the fast path differs";
            }
        }
    }
}

// Transparency that is flat but not opaque stays flat too, as does every
// colour plane under it: no pixel of a uniform layer comes out different
// from its neighbours.
TEST(FlatChannel, PartialTransparencyStaysUniform) {
    for (const int mode : {3, 11}) {
        for (const int radius : {1, 2, 6, 7, 20, 137, 1000}) {
            for (int style = 0; style < kStyles; ++style) {
                SCOPED_TRACE("mode " + std::to_string(mode) + ", radius " + std::to_string(radius) + ", style " +
                             std::to_string(style));
                MemoryRequest r(formatOf(mode, true), 11, 8);
                const int M = r.sampleMax();
                const int samples[4] = {M, M / 3, 1, M / 2 + 1};
                testing::fillSource(r, [&](int, int, int z) { return samples[z]; });
                RecordingServices services;
                testing::process(r, r.makeRun(testing::settings(radius, style)), services, EffectPath::reference);
                for (int z = 0; z < 4; ++z) ASSERT_EQ(firstDifference(r, z, r.output(0, 0, z)), "");
            }
        }
    }
}

}  // namespace
}  // namespace vel::effect
