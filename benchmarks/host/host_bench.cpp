// The host's own buffer work on a 6000 x 4000 image: filling the input and
// output buffers and writing the output back, for the editor's BGRA bitmap
// and for psrun's 8- and 16-bit images; and a whole run with a plug-in that
// does almost nothing, so the host's share stands out.
#include "filter_host_core.h"
#include "pixel_exchange.h"
#include "test_plugins.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr ps::Rect16 kWhole{0, 0, kHeight, kWidth};

void fillThenWriteBack(benchmark::State& state, pshost::ImageView target, pshost::ImageView source) {
    pshost::PixelExchange exchange;
    const pshost::PlaneRequest request{kWhole, 0, 2, 0, 0, 1 << 16};
    for (auto _ : state) {
        pshost::Delivery in, out;
        exchange.deliverInput(source, request, in);
        exchange.deliverOutput(target, source, nullptr, request, out);
        exchange.writeBackPending(target, source, nullptr);
        exchange.reset();  // next round copies again instead of hitting the cache
        benchmark::DoNotOptimize(in.data);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{kWidth} * kHeight * 3 * source.sampleBytes * 3);
}

void BM_BufferWork_Bitmap32(benchmark::State& state) {
    pshost::Bitmap32 bitmap, backup;
    bitmap.SetSize(kWidth, kHeight);
    backup.SetSize(kWidth, kHeight);
    fillThenWriteBack(state, bitmap.rgbView(), backup.rgbView());
}
BENCHMARK(BM_BufferWork_Bitmap32)->Unit(benchmark::kMillisecond);

void BM_BufferWork_Rgb8(benchmark::State& state) {
    pshost::PlanarImage image(kWidth, kHeight, 3, 1), backup(kWidth, kHeight, 3, 1);
    fillThenWriteBack(state, image.view(), backup.view());
}
BENCHMARK(BM_BufferWork_Rgb8)->Unit(benchmark::kMillisecond);

void BM_BufferWork_Rgb48(benchmark::State& state) {
    pshost::PlanarImage image(kWidth, kHeight, 3, 2), backup(kWidth, kHeight, 3, 2);
    fillThenWriteBack(state, image.view(), backup.view());
}
BENCHMARK(BM_BufferWork_Rgb48)->Unit(benchmark::kMillisecond);

// A whole run through the protocol: the plug-in inverts in bands of 16 rows.
void BM_WholeRun_InvertInBands(benchmark::State& state) {
    pshost::PlanarImage image(kWidth, kHeight, 3, 1), backup(kWidth, kHeight, 3, 1);
    pshost::HeapMemory memory;
    pshost::FilterHostCore host(memory);
    host.setPlugin(InvertInBands, nullptr);
    pshost::RunTarget run;
    run.target = image.view();
    run.backup = backup.view();
    double hostSeconds = 0;
    for (auto _ : state) {
        host.execute(run);
        hostSeconds += host.hostBufferSeconds();
    }
    state.counters["host_share_%"] =
        benchmark::Counter(100.0 * hostSeconds, benchmark::Counter::kAvgIterationsRate);
}
BENCHMARK(BM_WholeRun_InvertInBands)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
