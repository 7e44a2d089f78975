// The shipped fast path, with the widest lanes the processor has and with
// the SSE2 baseline, on one thread and on several, against the reference: on
// many random requests (every supported mode, with and without transparency,
// radii 1 to 1000, tiles anywhere inside the buffer, preview zooms, every
// style, scratch memory holding whatever a host left in it) every path must
// leave the same output, report progress in the same ranges with the same
// end figures, never going back, and show the same pictures and the final pause.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "effect_fixtures.h"
#include "image_modes.h"

namespace vel::effect {
namespace {

using testing::formatOf;
using testing::RecordingServices;

struct RandomCase {
    MemoryRequest request;
    EffectRun run;
    bool dropScratch;
};

int pick(std::mt19937& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

RandomCase makeCase(unsigned seed) {
    std::mt19937 rng(seed);
    const int modes[] = {1, 3, 4, 9, 10, 11, 12, 13};
    const int mode = modes[pick(rng, 0, 7)];
    const bool alpha = pick(rng, 0, 1);
    // Now and then rows longer than one strip the column pass steps through at once.
    const int width = pick(rng, 0, 7) == 0 ? pick(rng, 49, 160) : pick(rng, 1, 48);
    const int height = pick(rng, 1, 40);
    MemoryRequest r(formatOf(mode, alpha), width, height, pick(rng, 0, 3));

    // Samples; now and then 16-bit ones above the maximum, as a careless host might send.
    const int top = isSixteenBitMode(mode) && pick(rng, 0, 9) == 0 ? 65535 : r.sampleMax();
    testing::fillSource(r, [&](int, int, int) { return pick(rng, 0, top); });

    int xs = 0, ys = 0, xe = width, ye = height;
    if (pick(rng, 0, 2) > 0) {
        xs = pick(rng, 0, width - 1);
        xe = pick(rng, xs + 1, width);
        ys = pick(rng, 0, height - 1);
        ye = pick(rng, ys + 1, height);
    }
    r.setTile(xs, ys, xe, ye);

    // Scratch memory: zero-filled from the heap or left over in a host buffer.
    if (pick(rng, 0, 2) == 0) {
        auto* bytes = static_cast<std::uint8_t*>(r.buffers().scratch);
        for (std::size_t i = 0; i < r.scratchBytes(); ++i)
            bytes[i] = static_cast<std::uint8_t>(rng());
        if (isSixteenBitMode(mode))  // keep 16-bit leftovers inside what a scratch write could have stored
            for (std::size_t i = 1; i < r.scratchBytes(); i += 2) bytes[i] &= 0x7f;
    }
    if (isSixteenBitMode(mode) && pick(rng, 0, 3) == 0) r.buffers().outputMax = 32767;

    EffectSettings s;
    const int band = pick(rng, 0, 9);
    s.radius = band < 5 ? pick(rng, 1, 60) : band < 8 ? pick(rng, 61, 400) : pick(rng, 401, 1000);
    s.style = pick(rng, -1, 9);
    s.opacity = pick(rng, 1, 100);
    s.luminosity = pick(rng, 0, 1);
    const bool preview = pick(rng, 0, 2) == 0;
    EffectRun run = r.makeRun(s, preview, preview ? pick(rng, 1, 13) : 1);

    return RandomCase{r, run, pick(rng, 0, 9) == 0};
}

TEST(FastPath, MatchesTheReferenceOnRandomRequests) {
    struct Variant {
        EffectPath path;
        int threads;
        const char* what;
    };
    const Variant variants[] = {
        {EffectPath::fast, 1, "widest lanes, one thread"},
        {EffectPath::fast, 3, "widest lanes, three threads"},
        {EffectPath::fastAvx2, 2, "256-bit lanes at most, two threads"},
        {EffectPath::fastBaseline, 2, "SSE2 lanes, two threads"},
    };
    for (unsigned seed = 1; seed <= 1500; ++seed) {
        RandomCase c = makeCase(seed);
        MemoryRequest reference = c.request;
        if (c.dropScratch) reference.dropScratch();
        RecordingServices referenceServices(&reference);
        const int referenceResult =
            processEffect(c.run, reference.buffers(), referenceServices, EffectPath::reference);

        for (const Variant& v : variants) {
            MemoryRequest fast = c.request;
            if (c.dropScratch) fast.dropScratch();
            RecordingServices fastServices(&fast);
            fastServices.threads = v.threads;
            const int fastResult = processEffect(c.run, fast.buffers(), fastServices, v.path);

            const TileGeometry& t = c.run.tile;
            SCOPED_TRACE(::testing::Message()
                         << "seed " << seed << ": mode " << c.run.format.imageMode << ", planes "
                         << c.run.format.planes << ", buffer " << t.bufferWidth << "x"
                         << t.bufferHeight << ", tile " << t.xStart << "," << t.yStart << " to "
                         << t.xEnd << "," << t.yEnd << ", radius " << c.run.settings.radius
                         << ", zoom " << (c.run.previewMode ? c.run.zoom : 0) << ", style "
                         << c.run.settings.style << ", " << v.what);
            ASSERT_EQ(fastResult, referenceResult);
            ASSERT_EQ(fastServices.progressRanges(), referenceServices.progressRanges());
            // The preview's per-pixel steps each count the tile's rows from 0, as the reference's do.
            ASSERT_TRUE(c.run.previewMode || fastServices.progressNeverGoesBack());
            ASSERT_EQ(fastServices.pictures, referenceServices.pictures);
            // Blurring all channels at once yields before each pass, not each channel's.
            ASSERT_LE(fastServices.sleeps.size(), referenceServices.sleeps.size());
            ASSERT_EQ(fastServices.sleeps.empty(), referenceServices.sleeps.empty());
            if (!fastServices.sleeps.empty()) {
                ASSERT_EQ(fastServices.sleeps.back(), referenceServices.sleeps.back());
            }
            // The fast path asks for scratch image 1 only where it reads it.
            ASSERT_LE(fastServices.scratchRequests, referenceServices.scratchRequests);
            ASSERT_EQ(fast.outputSamples(), reference.outputSamples());
        }
    }
}

}  // namespace
}  // namespace vel::effect
