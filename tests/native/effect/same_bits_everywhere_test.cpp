// The blur's output does not depend on the build: native, 32-bit and 64-bit
// Windows builds, x87 or SSE, glibc or mingw runtimes, baseline or wide
// lanes. Fixed requests must hash to the values recorded here.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "effect_fixtures.h"

namespace vel::effect {
namespace {

using testing::formatOf;
using testing::RecordingServices;

// The engine's raw output is fixed by the standard; distributions are not.
std::uint64_t hashOfRun(int imageMode, bool alpha, int radius, bool preview, int zoom) {
    MemoryRequest r(formatOf(imageMode, alpha), 53, 41);
    std::mt19937 rng(2026);
    const unsigned range = static_cast<unsigned>(r.sampleMax()) + 1;
    testing::fillSource(r, [&](int, int, int) { return static_cast<int>(rng() % range); });
    EffectSettings s;
    s.radius = radius;
    RecordingServices svc;
    processEffect(r.makeRun(s, preview, zoom), r.buffers(), svc);
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (int v : r.outputSamples()) {
        h ^= static_cast<std::uint64_t>(v);
        h *= 1099511628211ull;
    }
    return h;
}

TEST(SameBitsEverywhere, FixedRequestsHashAsRecorded) {
    struct Case {
        int imageMode;
        bool alpha;
        int radius;
        bool preview;
        int zoom;
        std::uint64_t hash;
    };
    const Case cases[] = {
        {3, false, 20, false, 1, 2313303191275888437ull},
        {3, false, 777, true, 3, 4631213608221690720ull},
        {11, true, 137, false, 1, 361829692316629527ull},
        {9, false, 1000, false, 1, 5053038626040794709ull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hashOfRun(c.imageMode, c.alpha, c.radius, c.preview, c.zoom), c.hash)
            << "mode " << c.imageMode << " radius " << c.radius;
}

}  // namespace
}  // namespace vel::effect
