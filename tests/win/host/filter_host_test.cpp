// The editor's filter host under Wine: real modules loaded from files, the
// run sequences of the native tests through LoadLibrary and global memory,
// drawing with GDI, the floating-point state, and discovery on real files.
#include "ps_filter_host.h"
#include "plugin_list.h"
#include "test_plugins.h"
#include "windows_module_files.h"

#include <float.h>
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using pshost::Bitmap32;
using pshost::EPhotoshopError;
using pshost::TPSFilterHost;
using pshost::TPSPluginInfo;
using ::testing::ElementsAre;

// Folder of the test modules. entry() and moduleLog() both join it with "/", the module name and
// ".8bf", so the path LoadPlugin is given and the one GetModuleHandleA looks up are the same
// string.
const std::string kPlugins = TEST_PLUGINS_DIR;

// Fills an opaque picture whose three low bytes each vary with x and y in a different way, so a
// swapped, shifted or skipped pixel changes the comparison. Each channel is cut to 8 bits; at (3,
// 2), for example, the bytes from high to low are (15 + 2) = 17, (3 + 4) = 7 and 3 ^ 2 = 1.
Bitmap32 gradient(int width, int height) {
    Bitmap32 b;
    b.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *b.PixelPtr(x, y) = 0xFF000000u | std::uint32_t((x * 5 + y) & 0xFF) << 16 |
                                std::uint32_t((x + 2 * y) & 0xFF) << 8 | std::uint32_t((x ^ y) & 0xFF);
    return b;
}
// Takes its own copy and flips the low 24 bits of each pixel, keeping the alpha byte. It is the
// picture every case marked as filtered must end with.
Bitmap32 inverted(Bitmap32 b) {
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) *b.PixelPtr(x, y) ^= 0x00FFFFFFu;
    return b;
}

// The module file plus the export to call. One test module offers several behaviours, and the
// entry point picks which one a run gets.
TPSPluginInfo entry(const std::string& module, const std::string& entryPoint) {
    TPSPluginInfo info;
    info.FileName = kPlugins + "/" + module + ".8bf";
    info.EntryPoint = entryPoint;
    return info;
}

// The test module's own log, reached in the loaded module.
TestPluginLog& moduleLog(const std::string& module) {
    // Only finds a module that LoadPlugin has already mapped; it neither loads the module nor adds
    // a reference to it.
    HMODULE m = GetModuleHandleA((kPlugins + "/" + module + ".8bf").c_str());
    EXPECT_NE(m, nullptr);
    // The log is reached through the module's own export, so the test reads the log the plug-in
    // writes to and not a separate copy in the test program.
    auto calls = reinterpret_cast<TestPluginLog* (*)()>(reinterpret_cast<void*>(GetProcAddress(m, "TestPluginCalls")));
    return *calls();
}
// Copies only the first selectorCount entries, so unused slots of the fixed array never enter a
// comparison.
std::vector<ps::int16> selectors(const TestPluginLog& log) { return {log.selectors, log.selectors + log.selectorCount}; }

// The host keeps a pointer to `bitmap`, so tests reset the picture by assigning to it, never by
// replacing the member. Every test starts with a 50 x 41 gradient as both the picture and the
// backup.
struct HostUnderWine : ::testing::Test {
    TPSFilterHost host;
    Bitmap32 original = gradient(50, 41);
    Bitmap32 bitmap = original;
    HostUnderWine() {
        host.Bitmap = &bitmap;
        host.Backup() = bitmap;
    }
    // Unloading here as well releases the module when an assertion ends a test early.
    ~HostUnderWine() override { host.UnloadPlugin(); }
    // Loads one entry point of invert_bands and wipes whatever the module logged before, so the
    // returned log holds only what the next Execute does.
    TestPluginLog& load(const std::string& entryPoint) {
        EXPECT_TRUE(host.LoadPlugin(entry("invert_bands", entryPoint)));
        TestPluginLog& log = moduleLog("invert_bands");
        log = TestPluginLog{};
        return log;
    }
};

TEST_F(HostUnderWine, RunSequences) {
    // Execute returning true counts as Completed and false as Cancelled; an EPhotoshopError thrown
    // from it counts as Raised.
    enum class Outcome { Completed, Cancelled, Raised };
    const struct {
        const char* entryPoint;
        std::vector<ps::int16> selectors;
        Outcome outcome;
        bool filtered;
        const char* message;
    } cases[] = {
        {"InvertInStart", {1, 2, 3, 5}, Outcome::Completed, true, nullptr},
        {"InvertInBands", {1, 2, 3, 4, 4, 4, 5}, Outcome::Completed, true, nullptr},
        {"CancelInBands", {1, 2, 3, 4, 4, 5}, Outcome::Cancelled, false, nullptr},
        {"CancelAtParameters", {1, 5}, Outcome::Cancelled, false, nullptr},
        {"BadModeAtStart", {1, 2, 3}, Outcome::Raised, false, "The plug-in does not support the current color mode."},
        {"FailAfterWriting", {1, 2, 3}, Outcome::Raised, false, "Ran out of memory [not enough room in heap zone]"},
    };
    // Each row lists, in order, every selector the module logged. An extra or a missing call
    // therefore fails the row. The rows that raise log nothing after their third call.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entryPoint);
        // A row that filters changes the picture, so the picture and the backup are both put back
        // before each row.
        bitmap = original;
        host.Backup() = original;
        TestPluginLog& log = load(c.entryPoint);
        // Starts as Raised because only a throw leaves it unassigned; `message` stays empty unless
        // something is thrown.
        Outcome outcome = Outcome::Raised;
        std::string message;
        try {
            outcome = host.Execute() ? Outcome::Completed : Outcome::Cancelled;
        } catch (const EPhotoshopError& e) {
            message = e.what();
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(selectors(log), c.selectors);
        // A cancelled or raised row must leave the picture exactly as it was, whatever the module
        // wrote before it stopped.
        EXPECT_TRUE(bitmap == (c.filtered ? inverted(original) : original));
        if (c.message) {
            EXPECT_EQ(message, c.message);
        }
        // The next row loads its own entry point, so the module is unloaded first.
        host.UnloadPlugin();
    }
}

TEST_F(HostUnderWine, EventsCarryTheSender) {
    load("InvertInBands");
    std::vector<std::pair<int, int>> progress;
    int advances = 0;
    host.OnProgress = [&](TPSFilterHost* sender, int done, int total) {
        EXPECT_EQ(sender, &host);
        progress.emplace_back(done, total);
    };
    host.OnAdvanceState = [&](TPSFilterHost*) { ++advances; };
    int asked = 0;
    // Only the third question answers abort (`++asked == 3`); the first two let the run go on.
    host.OnTestAbort = [&](TPSFilterHost*, bool& abort) { abort = ++asked == 3; };
    EXPECT_FALSE(host.Execute()) << "the third band is cancelled by the abort test";
    EXPECT_TRUE(bitmap == original);
    // The advance-state callback has run three times by the point where the abort ends the run.
    EXPECT_EQ(advances, 3);
    EXPECT_EQ(progress.front(), std::make_pair(0, 1));
}

// The first Execute runs the full sequence, and the module logs the handle of its parameters. With
// ExecuteLastFilter set, the parameters selector is skipped and that same block is handed back on
// each of the three remaining calls. Clearing the flag brings the full sequence back.
TEST_F(HostUnderWine, ExecuteLastFilterKeepsGlobalBlocks) {
    TestPluginLog& log = load("KeepParameters");
    ASSERT_TRUE(host.Execute());
    const std::intptr_t parameters = log.values[0];
    ASSERT_NE(parameters, 0);
    // GlobalSize is nonzero only for a live global memory handle, so this shows the block came
    // from global memory.
    EXPECT_NE(GlobalSize(reinterpret_cast<HGLOBAL>(parameters)), 0u) << "the parameters are a global block";
    log = TestPluginLog{};
    host.ExecuteLastFilter = true;
    ASSERT_TRUE(host.Execute());
    EXPECT_THAT(selectors(log), ElementsAre(2, 3, 5));
    EXPECT_THAT(std::vector<std::intptr_t>(log.values, log.values + log.valueCount),
                ElementsAre(parameters, parameters, parameters));
    host.ExecuteLastFilter = false;
    log = TestPluginLog{};
    ASSERT_TRUE(host.Execute());
    EXPECT_THAT(selectors(log), ElementsAre(1, 2, 3, 5));
}

TEST_F(HostUnderWine, FloatingPointStateIsMaskedForThePluginAndRestored) {
    TestPluginLog& log = load("ChangeFloatingPoint");
    // A mask of 0 reads the control word without changing it.
    const unsigned before = _controlfp(0, 0);
    ASSERT_TRUE(host.Execute());
    // The module changed rounding and unmasked exceptions at Start; after Execute the host's own
    // control word must be unchanged.
    EXPECT_EQ(_controlfp(0, 0), before);
    ASSERT_EQ(log.valueCount, 1);
    // values[0] is the control word the module saw on entry to Start, which is the state the host
    // set up for it.
    EXPECT_EQ(static_cast<unsigned>(log.values[0]) & _MCW_EM, static_cast<unsigned>(_MCW_EM))
        << "every exception is masked while the plug-in runs";
    EXPECT_EQ(static_cast<unsigned>(log.values[0]) & _MCW_RC, static_cast<unsigned>(_RC_NEAR));
}

// Covers a missing file and a file without the requested export. LoadPlugin fails in both cases.
// Execute with nothing loaded still reports success, makes two progress calls and leaves the
// picture alone.
TEST_F(HostUnderWine, ModulesThatDoNotLoadChangeNothing) {
    const TPSPluginInfo cases[] = {entry("missing", "InvertInBands"), entry("invert_bands", "NoSuchEntry")};
    for (const TPSPluginInfo& c : cases) {
        SCOPED_TRACE(c.FileName + " " + c.EntryPoint);
        EXPECT_FALSE(host.LoadPlugin(c));
        int progressCalls = 0;
        host.OnProgress = [&](TPSFilterHost*, int, int) { ++progressCalls; };
        EXPECT_TRUE(host.Execute());
        EXPECT_EQ(progressCalls, 2);
        EXPECT_TRUE(bitmap == original);
        host.UnloadPlugin();
    }
}

TEST_F(HostUnderWine, DisplayPixelsDrawsOnTheDeviceContext) {
    load("InvertInStart");
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The screen DC is needed only to create a compatible memory DC, so it is released at once.
    ReleaseDC(nullptr, screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 8;
    // A negative height makes the section top-down, so pixels[y * 8 + x] is row y counted from the
    // top.
    bi.bmiHeader.biHeight = -6;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    // Zeroed so that any pixel the call did not touch reads 0.
    std::memset(bits, 0, 8 * 6 * 4);

    pshost::RunTarget run;
    run.target = bitmap.rgbView();
    run.backup = host.Backup().rgbView();
    // The record is built from a run target before its displayPixels callback is called.
    host.core().buildRecord(run);
    std::uint8_t rgb[2 * 3 * 3];  // 3 x 2 pixels: red, green, blue
    // Bytes 0, 10, …, 170. The pixel at map row r, column c starts at byte r * 9 + c * 3.
    for (int i = 0; i < 18; ++i) rgb[i] = static_cast<std::uint8_t>(10 * i);
    ps::PSPixelMap map{};
    // The bounds are top 0, left 0, bottom 2, right 3, which gives two rows of three pixels.
    map.bounds = {0, 0, 2, 3};
    map.rowBytes = 9;
    map.colBytes = 3;
    map.baseAddr = rgb;
    ps::VRect rect{0, 1, 2, 3};  // columns 1 and 2
    // The destination is row 3, column 4. Map column 1 therefore lands on x = 4 and column 2 on x
    // = 5; map row 0 lands on y = 3 and row 1 on y = 4.
    EXPECT_EQ(host.core().record().displayPixels(&map, &rect, 3, 4, dc), 0);
    // GDI may batch drawing, so it is flushed before the section's bits are read.
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    // A 32-bit DIB stores blue in the low byte, so red 30 appears at bits 16 to 23.
    EXPECT_EQ(pixels[3 * 8 + 4] & 0xFFFFFF, (30u << 16) | (40u << 8) | 50u);  // (4,3) from map (1,0)
    // (5, 4) comes from map row 1, column 2, which starts at byte 9 + 6 = 15 and holds 150, 160,
    // 170.
    EXPECT_EQ(pixels[4 * 8 + 5] & 0xFFFFFF, (150u << 16) | (160u << 8) | 170u);
    EXPECT_EQ(pixels[3 * 8 + 3], 0u) << "nothing left of the destination column";
    // The original bitmap is selected back before the section is deleted, because an object still
    // selected into a DC is not deleted.
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
}

// --- discovery on real files ----------------------------------------------------

TEST(DiscoveryUnderWine, ReadsTheTestModulesPropertyLists) {
    pshost::WindowsModuleFiles files;
    pshost::TPSPluginList list(files, pshost::kThisBuildsModules);
    list.AddFolder(kPlugins, false);
    std::vector<std::string> found;
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.Items(i).Category, "Test Plug-ins");
        EXPECT_EQ(list.Items(i).Kind, 0);
        found.push_back(list.Items(i).Name + "=" + list.Items(i).EntryPoint);
    }
    // The names are compared in the order the list holds them, so an extra module or a different
    // order fails as well.
    EXPECT_THAT(found, ElementsAre("Bad Mode=BadModeAtStart", "Invert Bands=InvertInBands", "No Entry=NoSuchEntry"));
}

TEST(DiscoveryUnderWine, ReadsTheShippedModule) {
    pshost::WindowsModuleFiles files;
    pshost::TPSPluginList list(files, pshost::kThisBuildsModules);
    list.AddModule(VEL_FILTER_MODULE);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).Name, "Velutine 2...");
    EXPECT_EQ(list.Items(0).Category, "corvanthelmist");
    EXPECT_EQ(list.Items(0).Kind, 0);
    // each build reads the entry point its own processor's key names
    EXPECT_EQ(list.Items(0).EntryPoint, "ENTRYPOINT");
}

}  // namespace
