// readOutput and writeOutput per sample over a 1024 x 1024 RGB tile, through
// the entries the effect calls (function pointers in FilterContext) and
// through the templates a caller that knows the mode can inline.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "context_setup.h"
#include "pixel_accessors.h"

namespace vel {
namespace {

// A tile is kSide x kSide pixels of kPlanes interleaved samples: 1024 x 1024 x 3 gives 3,145,728
// samples, each counted as one item per iteration.
constexpr int kSide = 1024;
constexpr int kPlanes = 3;

template <typename Sample>
struct Tile {
    // Both vectors start with every sample at 1. The constructor points the shared gContext at
    // this tile's own vectors, so the context is only usable while the tile lives.
    explicit Tile(int mode) : input(std::size_t(kSide) * kSide * kPlanes, 1), output(input) {
        FilterContext& c = gContext;
        c.imageMode = mode;
        c.planes = c.bufferPlanes = c.inPixelStride = c.outPixelStride = kPlanes;
        c.colorChannels = 3;
        c.bufferWidth = c.bufferHeight = kSide;
        c.xStart = c.yStart = 0;
        c.xEnd = c.yEnd = kSide;
        // Rows are packed with no padding: 1024 pixels x 3 planes x 2 bytes gives 6144 row bytes
        // for 16-bit samples, and 3072 for 8-bit.
        c.inRowBytes = c.outRowBytes = kSide * kPlanes * int(sizeof(Sample));
        c.MyAdjustedInData = input.data();
        c.outData = output.data();
        installAccessors(c, mode, 0, false);
    }
    std::vector<Sample> input, output;
};

template <typename Sample>
void throughEntries(benchmark::State& state, int mode) {
    Tile<Sample> tile(mode);
    FilterContext& c = gContext;
    for (auto _ : state) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                for (int z = 0; z < kPlanes; ++z) c.writeOutput(x, y, z, c.readOutput(x, y, z) + 1);
        // ClobberMemory keeps the compiler from dropping the writes as dead stores between
        // iterations.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide * kPlanes);
}

template <typename Sample, std::int32_t Max>
void inlined(benchmark::State& state, int mode) {
    Tile<Sample> tile(mode);
    FilterContext& c = gContext;
    for (auto _ : state) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                for (int z = 0; z < kPlanes; ++z)
                    pixels::writeOutput<Sample, Max>(c, x, y, z,
                                                     pixels::readOutput<Sample>(c, x, y, z) + 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide * kPlanes);
}

// The 8-bit pair runs in RGB colour mode and the 16-bit pair in RGB48 mode, so each template's
// Sample matches its tile's row bytes.
void Entries8(benchmark::State& state) { throughEntries<std::uint8_t>(state, ps::plugInModeRGBColor); }
void Entries16(benchmark::State& state) { throughEntries<std::uint16_t>(state, ps::plugInModeRGB48); }
void Inlined8(benchmark::State& state) { inlined<std::uint8_t, kSampleMax8>(state, ps::plugInModeRGBColor); }
void Inlined16(benchmark::State& state) { inlined<std::uint16_t, kSampleMax16>(state, ps::plugInModeRGB48); }

// Each item is one readOutput and one writeOutput of the same sample.
BENCHMARK(Entries8)->Unit(benchmark::kMillisecond);
BENCHMARK(Entries16)->Unit(benchmark::kMillisecond);
BENCHMARK(Inlined8)->Unit(benchmark::kMillisecond);
BENCHMARK(Inlined16)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vel

BENCHMARK_MAIN();
