// The per-pixel steps on their own, at every vector width, where a step's
// exactness rests on an argument about rounding rather than on the
// reference's own arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "effect_fixtures.h"
#include "fast_pixel_steps.h"
#include "image_modes.h"
#include "worker_pool.h"

namespace vel::effect {
namespace {

using testing::fillSource;
using testing::formatOf;
using testing::RecordingServices;
using testing::settings;

// 16-bit colour divided by the transparency takes its quotient from a
// reciprocal: every transparency 0 .. 65535 once, with colour whose quotient
// is an exact integer (the colour equal to the transparency, half of it),
// one far above the maximum as a careless host may send, and the mixed rest.
TEST(DivisionByTransparency, GivesTheTruncatedQuotientAtEveryTransparency) {
    constexpr int kSide = 256;
    for (const int outputMax : {32768, 32767}) {
        for (const LaneChoice lanes : {LaneChoice::widest, LaneChoice::baseline}) {
            SCOPED_TRACE(::testing::Message()
                         << "limit " << outputMax << ", "
                         << (lanes == LaneChoice::baseline ? "SSE2" : "widest"));
            MemoryRequest r(formatOf(11, true), kSide, kSide);
            const auto colour = [](int A, int z) {
                switch (z) {
                    case 0:
                        return A;
                    case 1:
                        return A / 2;
                    default:
                        return static_cast<int>((static_cast<unsigned>(A) * 40503u) % 65536u);
                }
            };
            fillSource(r, [&](int x, int y, int z) {
                const int A = y * kSide + x;
                return z == 3 ? A : colour(A, z);
            });
            r.buffers().outputMax = outputMax;
            const EffectRun run = r.makeRun(settings(20, kSoftFocus));
            RecordingServices svc(&r);
            WorkerPool pool(1);
            ASSERT_TRUE(fastDivideTransparency(run, r.buffers(), pool, svc, lanes));
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    const std::uint32_t A = static_cast<std::uint32_t>(y * kSide + x);
                    for (int z = 0; z < 3; ++z) {
                        const std::uint32_t v =
                            static_cast<std::uint32_t>(colour(static_cast<int>(A), z));
                        const std::uint32_t expected =
                            std::min<std::uint32_t>(v * kSampleMax16 / std::max(A, 1u),
                                                    static_cast<std::uint32_t>(outputMax));
                        ASSERT_EQ(static_cast<std::uint32_t>(r.output(x, y, z)), expected)
                            << "A " << A << ", colour " << v;
                    }
                    ASSERT_EQ(static_cast<std::uint32_t>(r.output(x, y, 3)), A);
                }
        }
    }
}

}  // namespace
}  // namespace vel::effect
