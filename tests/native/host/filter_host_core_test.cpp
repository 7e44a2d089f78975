/*
 * Tests for FilterHostCore, which hosts a filter plug-in entry point: it builds the filter record
 * from a RunTarget (target and backup views, optional mask, colours), backs the record's buffer
 * and handle suites with a HeapMemory, routes the record's callbacks to its own `events`, and
 * drives the plug-in through its numbered selectors. The test plug-ins write the selectors they
 * receive and a few raw values into a shared log. TestPluginReset must come before each run so
 * that `selectorsCalled` and `TestPluginCalls` show only that run. HostFixture shares one 40 by 37
 * picture, its untouched original and a backup between the tests.
 */
#include "filter_host_core.h"
#include "test_plugins.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using pshost::Bitmap32;
using pshost::EPhotoshopError;
using pshost::FilterHostCore;
using pshost::HeapMemory;
using pshost::RunTarget;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Copies the logged selectors, up to selectorCount, into a vector so gmock matchers can compare
// the whole call sequence since the last TestPluginReset.
std::vector<ps::int16> selectorsCalled() {
    const TestPluginLog* log = TestPluginCalls();
    return {log->selectors, log->selectors + log->selectorCount};
}

// Gives every pixel a distinct colour so a shifted row or column shows up: alpha 0x80, red
// (x*7+y), green (x+y*3), blue x^y, each masked to a byte. For example, (2,1) gives 0x800F0503.
Bitmap32 gradient(int width, int height) {
    Bitmap32 b;
    b.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *b.PixelPtr(x, y) = 0x80000000u | std::uint32_t((x * 7 + y) & 0xFF) << 16 |
                                std::uint32_t((x + y * 3) & 0xFF) << 8 | std::uint32_t((x ^ y) & 0xFF);
    return b;
}

// Takes the bitmap by value and flips only the three colour bytes, leaving alpha as it is.
// 0x800F0503 becomes 0x80F0FAFC. This is the expected result of the inverting plug-ins.
Bitmap32 inverted(Bitmap32 b) {
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) *b.PixelPtr(x, y) ^= 0x00FFFFFFu;
    return b;
}

// A host with a document bitmap and its backup, as the editor sets them up.
struct HostFixture : ::testing::Test {
    // Declared before `host` because members are built in declaration order and `host` is
    // constructed from it.
    HeapMemory memory;
    FilterHostCore host{memory};
    pshost::TPSPluginInfo info;
    // 37 rows give the band plug-ins bands starting at rows 0, 16 and 32, so the last band is a
    // short one of 5 rows.
    Bitmap32 original = gradient(40, 37);
    Bitmap32 bitmap = original;
    Bitmap32 backup = original;
    RunTarget run;

    // The run's views point into this fixture's `bitmap` and `backup`. A test that assigns those
    // bitmaps again refreshes the views, as RunSequences does.
    HostFixture() {
        TestPluginReset();
        run.target = bitmap.rgbView();
        run.backup = backup.rgbView();
    }
    // The plug-in is registered with the fixture's `info`, so a test changes `info` first and then
    // calls `use` again.
    void use(ps::PluginMainProc entry) { host.setPlugin(entry, &info); }
};

// --- the record -------------------------------------------------------------------

TEST_F(HostFixture, RecordFor640x480) {
    Bitmap32 big;
    big.SetSize(640, 480);
    // Target and backup view the same 640 by 480 bitmap. In the size fields, v is rows and h is
    // columns.
    run.target = run.backup = big.rgbView();
    host.buildRecord(run);
    const ps::FilterRecord& r = host.record();
    EXPECT_EQ(r.imageSize.v, 480);
    EXPECT_EQ(r.imageSize.h, 640);
    EXPECT_EQ(r.wholeSize.v, 480);
    EXPECT_EQ(r.wholeSize.h, 640);
    EXPECT_EQ(r.filterRect.top, 0);
    EXPECT_EQ(r.filterRect.left, 0);
    EXPECT_EQ(r.filterRect.bottom, 480);
    EXPECT_EQ(r.filterRect.right, 640);
    // Fields the host leaves unset read back as repeated 0x33 bytes, as the serial number, the
    // background colour and floatCoord show.
    EXPECT_EQ(static_cast<std::uint32_t>(r.serialNumber), 0x33333333u);
    EXPECT_EQ(r.background.red, 0x3333);
    EXPECT_EQ(r.background.blue, 0x3333);
    EXPECT_EQ(r.foreground.green, 0x3333);
    EXPECT_EQ(r.planes, 3);
    EXPECT_EQ(r.imageMode, ps::plugInModeRGBColor);
    EXPECT_EQ(r.depth, 8);
    EXPECT_EQ(r.hostSig, ps::fourCC('R', 'K', 'M', 'V'));
    // The resolution is 72 shifted into the upper 16 bits.
    EXPECT_EQ(r.imageHRes, 72 << 16);
    EXPECT_EQ(r.floatCoord.h, 0x3333);
    EXPECT_EQ(r.monitor.gamma, 0x1CCCC);
    EXPECT_EQ(r.monitor.whiteY, 0x5439);
    EXPECT_EQ(r.monitor.ambient, 0x8000);
    // With no mask in the run, filter case 2 is chosen and haveMask and autoMask stay 0.
    EXPECT_EQ(r.filterCase, 2);
    EXPECT_EQ(r.dummyPlaneValue, -1);
    EXPECT_EQ(r.cannotUndo, 1);
    EXPECT_EQ(r.haveMask, 0);
    EXPECT_EQ(r.autoMask, 0);
    EXPECT_EQ(r.inNonLayerPlanes, 3);
    EXPECT_EQ(r.absNonLayerPlanes, 3);
    EXPECT_EQ(r.inLayerPlanes, 0);
    // The tile sizes cover the whole image, so a single request can reach every row and column.
    EXPECT_EQ(r.outTileHeight, 480);
    EXPECT_EQ(r.maskTileWidth, 640);
    EXPECT_EQ(static_cast<const void*>(r.parameters), nullptr);
    EXPECT_TRUE(r.hostProc == nullptr);
    EXPECT_EQ(static_cast<const void*>(r.descriptorParameters), nullptr);
    EXPECT_TRUE(r.errorString != nullptr);
    EXPECT_EQ(r.bufferProcs->bufferProcsVersion, 2);
    EXPECT_EQ(r.bufferProcs->numBufferProcs, 5);
    EXPECT_EQ(r.handleProcs->handleProcsVersion, 2);
    EXPECT_EQ(r.handleProcs->numHandleProcs, 7);
    // plug-in-written rectangles start as 0x33 bytes, which reads as empty
    EXPECT_EQ(r.inRect.top, 0x3333);
    EXPECT_EQ(r.inRect.bottom, 0x3333);
    EXPECT_EQ(static_cast<std::uint32_t>(r.bufferSpace), 0x33333333u);
    // This equals the 200,000,000 cap that memoryFigure applies to large amounts.
    EXPECT_EQ(r.maxSpace, 200'000'000);
}

TEST_F(HostFixture, ColoursAreStoredInMemoryOrder) {
    // 0x00332211 is stored as the bytes 11 22 33 00, the low byte first, which is the uint32's
    // little-endian memory order.
    run.foreColor = 0x00332211;
    run.backColor = 0x00CCBBAA;
    host.buildRecord(run);
    EXPECT_THAT(host.record().foreColor, ElementsAre(0x11, 0x22, 0x33, 0));
    EXPECT_THAT(host.record().backColor, ElementsAre(0xAA, 0xBB, 0xCC, 0));
}

// The mask matches the image size. Of the flags1 values tried on the third filter case, only the
// one with bit 0x08 set clears autoMask. haveMask is 1 whenever a mask is present.
TEST_F(HostFixture, AutoMaskFollowsFilterCaseThree) {
    std::vector<std::uint8_t> maskBytes(40 * 37, 255);
    pshost::MaskView mask{40, 37, maskBytes.data()};
    run.mask = &mask;
    const struct {
        std::uint8_t flags1;
        ps::Boolean autoMask;
    } cases[] = {{0, 0xFF}, {0x08, 0}, {0x07, 0xFF}};
    for (const auto& c : cases) {
        info.FilterCaseInfo[2].flags1 = c.flags1;
        use(InvertInStart);
        host.buildRecord(run);
        EXPECT_EQ(host.record().haveMask, 1);
        EXPECT_EQ(host.record().autoMask, c.autoMask) << int(c.flags1);
    }
}

// Amounts up to 214,783,647 pass through unchanged, so 128 MiB gives 134,217,728. One byte more,
// or 1 GiB, gives the 200,000,000 cap.
TEST(MemoryFigure, ThresholdAndCap) {
    EXPECT_EQ(pshost::memoryFigure(128ull << 20), 134'217'728);
    EXPECT_EQ(pshost::memoryFigure(1ull << 30), 200'000'000);
    EXPECT_EQ(pshost::memoryFigure(214'783'647), 214'783'647);
    EXPECT_EQ(pshost::memoryFigure(214'783'648), 200'000'000);
}

// --- suites and callbacks ---------------------------------------------------------

TEST_F(HostFixture, BufferSuite) {
    host.buildRecord(run);
    ps::BufferProcs& procs = *host.record().bufferProcs;
    ps::BufferID id = reinterpret_cast<ps::BufferID>(0x1234);
    // A zero-size request fails with nilHandleErr and leaves the caller's ID untouched, and a
    // negative size fails with paramErr.
    EXPECT_EQ(procs.allocateProc(0, &id), ps::nilHandleErr);
    EXPECT_EQ(id, reinterpret_cast<ps::BufferID>(0x1234)) << "the ID is left alone";
    EXPECT_EQ(procs.allocateProc(-5, &id), ps::paramErr);
    ASSERT_EQ(procs.allocateProc(10, &id), ps::noErr);
    const char* block = procs.lockProc(id, true);
    ASSERT_NE(block, nullptr);
    // A newly allocated buffer reads as all zeros.
    EXPECT_EQ(std::vector<char>(block, block + 10), std::vector<char>(10, 0));
    procs.unlockProc(id);
    procs.freeProc(id);
    // Freeing or locking a null ID does nothing, and the lock returns null.
    procs.freeProc(nullptr);
    EXPECT_EQ(procs.lockProc(nullptr, false), nullptr);
    EXPECT_EQ(memory.liveBlocks(), 0u);
    // With the heap limit at 100 bytes, a 101-byte request fails with memFullErr rather than
    // throwing.
    memory.limit = 100;
    EXPECT_EQ(procs.allocateProc(101, &id), ps::memFullErr);
    memory.physical = 128ull << 20;
    // spaceProc reports memoryFigure of the physical memory figure, here 128 MiB giving
    // 134,217,728.
    EXPECT_EQ(procs.spaceProc(), 134'217'728);
}

TEST_F(HostFixture, HandleSuite) {
    host.buildRecord(run);
    ps::HandleProcs& procs = *host.record().handleProcs;
    ps::Handle h = procs.newProc(12);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(procs.getSizeProc(h), 12);
    char* p = procs.lockProc(h, false);
    EXPECT_EQ(std::vector<char>(p, p + 12), std::vector<char>(12, 0));
    procs.lockProc(h, false);
    // Locks nest, and each lock adds one to the handle's count.
    EXPECT_EQ(memory.lockCount(h), 2);
    procs.unlockProc(h);
    procs.disposeProc(h);  // still locked once: freed anyway
    EXPECT_EQ(memory.liveBlocks(), 0u);
    procs.disposeProc(nullptr);
    // A negative size gives a null handle instead of an error code.
    EXPECT_EQ(procs.newProc(-1), nullptr);
    ps::Handle grown = procs.newProc(2);
    EXPECT_EQ(procs.setSizeProc(grown, 40), ps::noErr);
    EXPECT_EQ(procs.getSizeProc(grown), 40);
    // Asked to make room, the host frees nothing the plug-in still holds.
    procs.lockProc(grown, false)[39] = 7;
    procs.unlockProc(grown);
    // After recoverSpaceProc the grown handle keeps its block, its size of 40 and the byte written
    // at index 39.
    procs.recoverSpaceProc(1000);
    EXPECT_EQ(memory.liveBlocks(), 1u);
    EXPECT_EQ(procs.getSizeProc(grown), 40);
    EXPECT_EQ(procs.lockProc(grown, false)[39], 7);
    procs.disposeProc(grown);
}

TEST_F(HostFixture, TestAbortAndColorServicesWithoutHandlers) {
    host.buildRecord(run);
    // Without an onTestAbort handler, the abort check answers 0.
    EXPECT_EQ(host.record().abortProc(), 0);
    ps::ColorServicesInfo info{};
    info.sourceSpace = ps::plugIncolorServicesLabSpace;
    info.reserved = &info;
    // Without a handler, colorServices still succeeds: it sets infoSize to 36 and zeroes both
    // colour spaces and the reserved pointer.
    EXPECT_EQ(host.record().colorServices(&info), ps::noErr);
    EXPECT_EQ(info.infoSize, 36);
    EXPECT_EQ(info.sourceSpace, 0);
    EXPECT_EQ(info.resultSpace, 0);
    EXPECT_EQ(info.reserved, nullptr);

    // Handlers set after buildRecord still take effect, so the record's procs read `events` when
    // they are called.
    host.events.onTestAbort = [](bool& abort) { abort = true; };
    EXPECT_EQ(host.record().abortProc(), 1);
    int seen = 0;
    host.events.onColorServices = [&](ps::ColorServicesInfo& i) {
        seen = i.selector;
        i.colorComponents[0] = 77;
    };
    info.selector = ps::plugIncolorServicesChooseColor;
    info.resultSpace = ps::plugIncolorServicesHSBSpace;
    host.record().colorServices(&info);
    EXPECT_EQ(seen, ps::plugIncolorServicesChooseColor);
    EXPECT_EQ(info.colorComponents[0], 77);
    // The handler's change to the components is kept, but resultSpace is still zeroed after the
    // handler runs.
    EXPECT_EQ(info.resultSpace, 0);
}

TEST_F(HostFixture, CallbacksReachTheirOwnHost) {
    HeapMemory otherMemory;
    FilterHostCore other(otherMemory);
    int mine = 0, theirs = 0;
    host.events.onProgress = [&](ps::int32, ps::int32) { ++mine; };
    other.events.onProgress = [&](ps::int32, ps::int32) { ++theirs; };
    host.buildRecord(run);
    other.buildRecord(run);
    // Each host's record gets its own progressProc, so calls reach the right host. Here three
    // calls split as 2 for this host and 1 for the other.
    EXPECT_TRUE(host.record().progressProc != other.record().progressProc);
    other.record().progressProc(1, 2);
    host.record().progressProc(1, 2);
    host.record().progressProc(2, 2);
    EXPECT_EQ(mine, 2);
    EXPECT_EQ(theirs, 1);
}

TEST(DisplayPixels, ConvertsThePixelMapRegion) {
    // 4 x 3 map, 3 bytes a pixel, bounds starting at (10, 20)
    std::vector<std::uint8_t> pixels(4 * 3 * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i);
    ps::PSPixelMap map{};
    // Bounds are top, left, bottom, right: rows 10 to 13 and columns 20 to 24, matching the 4 by 3
    // map. The requested rectangle, rows 11 and 12 by columns 21 and 22, gives a 2 by 2 result.
    map.bounds = {10, 20, 13, 24};
    map.rowBytes = 12;
    map.colBytes = 3;
    map.baseAddr = pixels.data();
    const Bitmap32 b = pshost::pixelMapToBitmap(map, ps::VRect{11, 21, 13, 23});
    ASSERT_EQ(b.Width(), 2);
    ASSERT_EQ(b.Height(), 2);
    // pixel (0,0) is map pixel (row 1, column 1): bytes 15, 16, 17 = red, green, blue
    EXPECT_EQ(*b.PixelPtr(0, 0), 0x000F1011u);
    // Pixel (1,1) is map row 2, column 2, at byte offset 2*12 + 2*3 = 30.
    EXPECT_EQ(*b.PixelPtr(1, 1), (std::uint32_t(30) << 16) | (31 << 8) | 32);
}

// --- run sequences ---------------------------------------------------------------

TEST_F(HostFixture, RunSequences) {
    // Raised stands for an EPhotoshopError. Any other exception passes through and fails the test.
    enum class Outcome { Completed, Cancelled, Raised };
    using Progress = std::vector<std::pair<int, int>>;
    const struct {
        const char* name;
        ps::PluginMainProc entry;
        std::vector<ps::int16> selectors;
        Outcome outcome;
        bool filtered;
        const char* message;
        // The abort lambda below checks abortAtCheck first, so `asked` is never counted when it is
        // 0.
        int abortAtCheck;    // the call of the host's abort check that answers yes; 0 none
        int advances;        // advanceState calls expected; -1 not counted
        Progress progress;   // progress reports expected; empty not checked
    } cases[] = {
        // the output left pending is written back at the end
        {"work done in start", InvertInStart, {1, 2, 3, 5}, Outcome::Completed, true, nullptr, 0, -1,
         {{0, 1}, {1, 1}}},
        // 37 rows: bands at 0, 16, 32
        {"bands through continue", InvertInBands, {1, 2, 3, 4, 4, 4, 5}, Outcome::Completed, true, nullptr, 0, 3, {}},
        {"cancel in bands", CancelInBands, {1, 2, 3, 4, 4, 5}, Outcome::Cancelled, false, nullptr, 0, -1, {}},
        {"user abort", InvertInBands, {1, 2, 3, 4, 4, 5}, Outcome::Cancelled, false, nullptr, 2, -1, {}},
        {"cancel at parameters", CancelAtParameters, {1, 5}, Outcome::Cancelled, false, nullptr, 0, -1, {}},
        {"bad mode at start", BadModeAtStart, {1, 2, 3}, Outcome::Raised, false,
         "The plug-in does not support the current color mode.", 0, -1, {}},
        // no half-filtered picture is left behind
        {"error after writing", FailAfterWriting, {1, 2, 3}, Outcome::Raised, false,
         "Ran out of memory [not enough room in heap zone]", 0, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPluginReset();
        // Each case starts from the original picture with fresh views and a new host, so nothing
        // saved by one case reaches the next. Only `memory` is shared.
        bitmap = original;
        backup = original;
        run.target = bitmap.rgbView();
        run.backup = backup.rgbView();
        FilterHostCore fresh{memory};
        fresh.setPlugin(c.entry, &info);
        Progress progress;
        fresh.events.onProgress = [&](ps::int32 d, ps::int32 t) { progress.emplace_back(d, t); };
        int advances = 0;
        fresh.events.onAdvanceState = [&] { ++advances; };
        int asked = 0;
        fresh.events.onTestAbort = [&](bool& abort) { abort = c.abortAtCheck && ++asked == c.abortAtCheck; };

        // Keeps Raised if execute throws EPhotoshopError before assigning a result.
        Outcome outcome = Outcome::Raised;
        std::string message;
        try {
            outcome = fresh.execute(run) ? Outcome::Completed : Outcome::Cancelled;
        } catch (const EPhotoshopError& e) {
            message = e.what();
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(message, c.message ? c.message : "");
        EXPECT_THAT(selectorsCalled(), ElementsAreArray(c.selectors));
        // Cancelled and failed runs must leave the target identical to the original, even after
        // the plug-in has written output.
        EXPECT_EQ(bitmap, c.filtered ? inverted(original) : original);
        if (c.advances >= 0) {
            EXPECT_EQ(advances, c.advances);
        }
        if (!c.progress.empty()) {
            EXPECT_EQ(progress, c.progress);
        }
    }
}

// With output display on, every rectangle of output that reaches the picture
// is reported, the last one (written back after the loop) included.
TEST_F(HostFixture, EveryWrittenRectangleIsReportedForDisplay) {
    struct Case {
        const char* name;
        ps::PluginMainProc plugin;
        std::vector<std::pair<int, int>> rows;  // top and bottom of each report, full width
    };
    // Reports are full width, 0 to 40. Bands give one report per band, 16 rows each with a last
    // one of 5, and a single-tile plug-in gives one report covering all 37 rows.
    const Case cases[] = {
        {"one tile, written back at the end", InvertInStart, {{0, 37}}},
        {"bands", InvertInBands, {{0, 16}, {16, 32}, {32, 37}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPluginReset();
        bitmap = original;
        use(c.plugin);
        host.displayOutput = true;
        std::vector<std::pair<int, int>> rows;
        host.events.onOutputWritten = [&](const ps::Rect16& r) {
            EXPECT_EQ(r.left, 0);
            EXPECT_EQ(r.right, 40);
            rows.emplace_back(r.top, r.bottom);
        };
        EXPECT_TRUE(host.execute(run));
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(HostFixture, FailingEventHandlerStopsTheRunAndRestores) {
    use(InvertInBands);
    // Throws on the report with 16 rows done, which comes after the first 16-row band has already
    // been written.
    host.events.onProgress = [](ps::int32 done, ps::int32) {
        if (done == 16) throw std::runtime_error("progress window gone");
    };
    // An exception from a handler that is not EPhotoshopError reaches the caller unchanged, and
    // the picture is still restored.
    EXPECT_THROW(host.execute(run), std::runtime_error);
    EXPECT_EQ(bitmap, original);
}

TEST_F(HostFixture, RequestInsideThePreviousOneIsServedFromTheSameBuffer) {
    use(NestedRequest);
    EXPECT_TRUE(host.execute(run));
    const TestPluginLog* log = TestPluginCalls();
    ASSERT_EQ(log->valueCount, 4);
    const std::intptr_t outer = log->values[0], outerRow = log->values[1];
    // The log holds the outer buffer's address and row stride, then the nested request's address
    // and stride. Here the stride is 8 pixels of 3 bytes, which is 24.
    EXPECT_EQ(outerRow, 8 * 3);
    // The nested area starts at row 2, column 3 of the outer buffer: (2*8 + 3)*3 = 57 bytes in.
    EXPECT_EQ(log->values[2], outer + (2 * 8 + 3) * 3);
    EXPECT_EQ(log->values[3], outerRow);
}

TEST_F(HostFixture, ExecuteLastFilterReusesParametersAndSkipsSelectorOne) {
    use(KeepParameters);
    ASSERT_TRUE(host.execute(run));
    const std::intptr_t parameters = TestPluginCalls()->values[0];
    const std::intptr_t dataWord = host.dataWord();
    ASSERT_NE(parameters, 0);
    // After the run the host keeps the plug-in's parameters block and reports that same address.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(host.savedParameters()), parameters);
    TestPluginReset();
    host.executeLastFilter = true;
    ASSERT_TRUE(host.execute(run));
    EXPECT_THAT(selectorsCalled(), ElementsAre(2, 3, 5));
    const TestPluginLog* log = TestPluginCalls();
    // On the repeat run, each of selectors 2, 3 and 5 sees the saved parameters pointer, and the
    // data word is carried over unchanged.
    EXPECT_THAT(std::vector<std::intptr_t>(log->values, log->values + log->valueCount),
                ElementsAre(parameters, parameters, parameters));
    EXPECT_EQ(host.dataWord(), dataWord);
    // a fresh run frees both and asks for parameters again
    TestPluginReset();
    host.executeLastFilter = false;
    ASSERT_TRUE(host.execute(run));
    EXPECT_THAT(selectorsCalled(), ElementsAre(1, 2, 3, 5));
    // The fresh run leaves 2 live blocks.
    EXPECT_EQ(memory.liveBlocks(), 2u) << "only the new parameters block and data word remain";
}

TEST_F(HostFixture, WithoutAModuleNothingChanges) {
    host.setPlugin(nullptr, nullptr);
    int progressCalls = 0;
    host.events.onProgress = [&](ps::int32, ps::int32) { ++progressCalls; };
    // With no plug-in, execute succeeds, sends two progress reports and leaves the picture as it
    // was.
    EXPECT_TRUE(host.execute(run));
    EXPECT_EQ(progressCalls, 2);
    EXPECT_EQ(bitmap, original);
}

TEST_F(HostFixture, ScriptValuesGoInAndComeBack) {
    use(InvertInBands);
    // The value 40 under control key 0 goes into the run with no dialog.
    host.scriptValues = pshost::ScriptValues{{pshost::controlKey(0), 40}};
    host.playInfo = ps::plugInDialogDontDisplay;
    EXPECT_TRUE(host.execute(run));
    EXPECT_EQ(host.record().descriptorParameters->playInfo, ps::plugInDialogDontDisplay);
    // The recorded values come back under fourCC '0000', the key that controlKey(0) is compared
    // against here.
    EXPECT_EQ(host.recordedValues, (pshost::ScriptValues{{ps::fourCC('0', '0', '0', '0'), 40}}));
    const std::uint8_t* before = reinterpret_cast<const std::uint8_t*>(original.PixelPtr(5, 5));
    const std::uint8_t* after = reinterpret_cast<const std::uint8_t*>(bitmap.PixelPtr(5, 5));
    // The plug-in adds 40 to each of the three colour bytes, stopping at 255, and leaves the
    // fourth byte as it was.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(after[c], std::min(255, before[c] + 40)) << c;
    EXPECT_EQ(after[3], before[3]) << "alpha is neither delivered nor changed";
}

TEST(PhotoshopErrors, MessagesAndReactions) {
    const struct {
        ps::OSErr code;
        pshost::ResultReaction reaction;
        const char* message;
    } cases[] = {
        {0, pshost::ResultReaction::None, nullptr},
        {1, pshost::ResultReaction::Cancel, nullptr},
        {-128, pshost::ResultReaction::Cancel, nullptr},
        {-19, pshost::ResultReaction::Error, "Driver can't respond to Read call"},
        {-50, pshost::ResultReaction::Error, "Error in user parameter list"},
        {-111, pshost::ResultReaction::Error,
         "Attempted to operate on a free block; GetHandleSize failson baseText or substitutionText [WhichZone failed "
         "(applied to free block)]"},
        {-30900, pshost::ResultReaction::Error, "The plug-in requires services not provided by this host."},
        {-30901, pshost::ResultReaction::Error, "A requested property could not be found."},
        {-1, pshost::ResultReaction::Error, "Unknown plug-in error."},
        {-30902, pshost::ResultReaction::Error, "Unknown plug-in error."},
    };
    // 0 means no reaction, 1 and -128 mean cancel, and every other code listed is an error. Codes
    // without their own text, such as -1 and -30902, get the generic message.
    for (const auto& c : cases) {
        EXPECT_EQ(pshost::reactionTo(c.code), c.reaction) << c.code;
        if (c.message) {
            EXPECT_STREQ(pshost::errorMessage(c.code), c.message);
        }
    }
}

}  // namespace
