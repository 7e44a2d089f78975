// The editor's filter host runs the shipped module a hundred times, each a
// fresh run that frees the last run's handles as the editor does.
#include "ps_filter_host.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "process_memory.h"

namespace {

using pshost::Bitmap32;
using pshost::TPSFilterHost;
using vel::test::committedBytes;

// Any picture with some variety; the module softens it.
Bitmap32 picture(int width, int height) {
    Bitmap32 b;
    b.SetSize(width, height);
    std::uint32_t* pixels = b.PixelPtr(0, 0);
    for (int i = 0; i < width * height; ++i) pixels[i] = 0xFF000000u | (std::uint32_t(i) * 2654435761u >> 8);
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

    const Bitmap32 original = picture(48, 40);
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
    // Signed: the runs may as well give a page back.
    const long long grown = static_cast<long long>(committedBytes()) - static_cast<long long>(settled);
    RecordProperty("committed_growth", std::to_string(grown));
    // The parameter block alone is hundreds of kilobytes: one lost per run
    // would show here many times over.
    EXPECT_LT(grown, 256 * 1024);
    host.UnloadPlugin();
}

}  // namespace
