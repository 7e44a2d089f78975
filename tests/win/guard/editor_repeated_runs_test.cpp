// The editor's filter host runs the shipped module a hundred times, each a
// fresh run that frees the last run's handles as the editor does.
#include "ps_filter_host.h"

#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using pshost::Bitmap32;
using pshost::TPSFilterHost;

std::size_t committedBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}

Bitmap32 gradient(int width, int height) {
    Bitmap32 b;
    b.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *b.PixelPtr(x, y) = 0xFF000000u | std::uint32_t((x * 5 + y) & 0xFF) << 16 |
                                std::uint32_t((x + 2 * y) & 0xFF) << 8 | std::uint32_t((x ^ y) & 0xFF);
    return b;
}

TEST(EditorRepeatedRuns, MemoryStaysFlat) {
    TPSFilterHost host;
    pshost::TPSPluginInfo info;
    info.FileName = VEL_FILTER_MODULE;
    info.EntryPoint = "ENTRYPOINT";
    ASSERT_TRUE(host.LoadPlugin(info));
    // Played without the dialog, as a script would run it.
    host.core().scriptValues = pshost::ScriptValues{};
    host.core().playInfo = ps::plugInDialogDontDisplay;

    const Bitmap32 original = gradient(48, 40);
    Bitmap32 bitmap;
    constexpr int kRuns = 100;
    std::size_t settled = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        bitmap = original;
        host.Bitmap = &bitmap;
        host.Backup() = bitmap;
        ASSERT_TRUE(host.Execute());
        if (run == 4) settled = committedBytes();
    }
    EXPECT_FALSE(bitmap == original);
    const std::size_t grown = committedBytes() - settled;
    RecordProperty("committed_growth", std::to_string(grown));
    // The parameter block alone is hundreds of kilobytes: one lost per run
    // would show here many times over.
    EXPECT_LT(grown, std::size_t(256 * 1024));
    host.UnloadPlugin();
}

}  // namespace
