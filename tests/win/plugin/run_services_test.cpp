// The effect's run services inside a call: numbered arrays on the host's
// buffers or the heap, cancel by key in the preview, progress both ways.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "host_buffers.h"
#include "message_box_responder.h"
#include "numbered_arrays.h"
#include "plugin_globals.h"
#include "run_resources.h"
#include "run_services.h"
#include "test_host.h"

namespace vel::test {
namespace {

// Tests the run services an effect calls during a selector: numbered arrays kept in host buffers
// or, when the host refuses, on the swappable heap; cancel checks that in preview read key
// presses; and progress that goes to the host or to the dialog's progress bar. The fixture points
// the live globals at the test host's record and prepares run resources before each test, then
// releases them and restores the heap hook and preview flag, so each test starts a fresh run.
// noHeap returns null for any size, which makes every heap allocation fail.
void* noHeap(std::int64_t) { return nullptr; }

// What a selector call sets up: the live globals on the host's record.
class RunServices : public ::testing::Test {
protected:
    void SetUp() override {
        // The services report through gLive into globals.result, so the globals are tied to the
        // host's record before the run resources are prepared from it.
        globals.gStuff = &host.record();
        gLive = &globals;
        prepareRunResources(host.record());
        gContext.previewMode = 0;
        gContext.dialogWindow = nullptr;
    }
    void TearDown() override {
        // Returns any host buffers a test left allocated; the heap hook is put back because some
        // tests replace it.
        releaseRunResources();
        gHeapAllocate = savedHeap;
        gContext.previewMode = 0;
        gLive = nullptr;
    }
    ps::int16 result() const { return globals.result; }

    TestHost host{ps::PluginMainProc(nullptr)};
    PluginGlobals globals{};
    // Captured when the fixture is built, before any test swaps the hook, so TearDown can restore
    // it.
    HeapAllocator savedHeap = gHeapAllocate;
};

TEST_F(RunServices, ArraysLiveInHostBuffersWithTheirBorders) {
    ASSERT_EQ(allocArray(5, 10, 10, 3, 2, 1), 1);
    EXPECT_EQ(host.buffersAllocated, 1);
    EXPECT_TRUE(gRun.arrays[5].fromHost);
    // 70000 does not fit the 2-byte elements and reads back as 65535, so stores saturate at the
    // element's largest value; index -1 is accepted because it lies in the border.
    EXPECT_EQ(putArray(5, -1, -1, 0, 70000), 1);
    EXPECT_EQ(getArray(5, -1, -1, 0), 65535);
    EXPECT_EQ(getArray(5, -7, -3, 0), 65535);  // clamped into the border
    // Writes are not clamped like reads: an index beyond the one-element border is refused.
    EXPECT_EQ(putArray(5, -2, -1, 0, 1), 0);   // before the block
    EXPECT_EQ(allocArray(5, 10, 10, 3, 2, 1), 1);  // same size: kept
    EXPECT_EQ(getArray(5, -1, -1, 0), 65535);
    EXPECT_EQ(allocArray(5, 10, 10, 3, 3, 1), 0);  // bad element size: slot unchanged
    EXPECT_EQ(getArray(5, -1, -1, 0), 65535);
    // Slot 100 is out of range: allocation fails and a read from it gives 0.
    EXPECT_EQ(allocArray(100, 1, 1, 1, 1), 0);
    EXPECT_EQ(getArray(100, 0, 0, 0), 0);
    EXPECT_EQ(freeArray(5), 1);
    EXPECT_EQ(host.buffersFreed, 1);
    // A second free of the same slot finds nothing and returns 0, and reads from the emptied slot
    // give 0.
    EXPECT_EQ(freeArray(5), 0);
    EXPECT_EQ(getArray(5, 0, 0, 0), 0);
}

TEST_F(RunServices, ArraysInBufferIdZeroGoBackToTheHostAtTheEndOfTheRun) {
    for (const bool freedByTheEffect : {true, false}) {
        SCOPED_TRACE(freedByTheEffect ? "freeArray" : "end of run");
        prepareRunResources(host.record());
        host.buffersFreed = 0;
        // The host hands out a buffer whose id is null; the array must still count as the host's
        // and be returned exactly once.
        host.nextBufferIdZero = true;
        ASSERT_EQ(allocArray(3, 8, 8, 1, 1), 1);
        ASSERT_TRUE(gRun.arrays[3].fromHost);
        ASSERT_EQ(gRun.arrays[3].bufferId, nullptr);
        if (freedByTheEffect)
            EXPECT_EQ(freeArray(3), 1);
        else
            releaseRunResources();
        EXPECT_EQ(host.buffersFreed, 1);
    }
}

TEST_F(RunServices, ArraysFallBackToTheHeapAndReportWhenNoMemoryIsLeft) {
    // The host refuses this allocation, so the array goes to the heap; 4-byte elements keep -70000
    // unchanged.
    host.failAllocations = 1;
    ASSERT_EQ(allocArray(1, 4, 1, 1, 4), 1);
    EXPECT_FALSE(gRun.arrays[1].fromHost);
    EXPECT_EQ(putArray(1, 3, 0, 0, -70000), 1);
    EXPECT_EQ(getArray(1, 3, 0, 0), -70000);

    MessageBoxResponder responder;
    host.failAllocations = 1;
    // With both the host and the heap failing, the service shows one error box and sets the run's
    // result to a cancel.
    gHeapAllocate = noHeap;
    EXPECT_EQ(allocArray(2, 4, 1, 1, 4), 0);
    EXPECT_EQ(result(), ps::userCanceledErr);
    EXPECT_EQ(gRun.arrays[2].address, nullptr);
    const std::vector<SeenBox> seen = responder.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Error");
    EXPECT_EQ(seen[0].text, "Unable to allocate enough memory.");
}

TEST_F(RunServices, FinalRunProgressGoesToTheHostAndACancelBecomesTheResult) {
    // A total of zero is accepted without error.
    EXPECT_EQ(reportProgress(5, 0), ps::noErr);
    EXPECT_EQ(checkAbort(), ps::noErr);
    // Once the host answers its abort check with true, progress reporting returns the cancel and
    // also stores it as the run's result.
    host.abortAnswer = true;
    EXPECT_EQ(reportProgress(1, 2), ps::userCanceledErr);
    EXPECT_EQ(result(), ps::userCanceledErr);
}

TEST_F(RunServices, PreviewKeysCancelOrPause) {
    gContext.previewMode = 1;
    struct Case {
        WPARAM key;
        int button;  // pressed in the Pause box
        std::int16_t answer;
    };
    const Case cases[] = {
        {VK_ESCAPE, 0, ps::userCanceledErr},
        {'A', 0, ps::noErr},
        {VK_PAUSE, IDNO, ps::userCanceledErr},
        {VK_PAUSE, IDYES, ps::noErr},
    };
    HWND window = CreateWindowA("STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Escape and ordinary keys show no box, so the IDOK default is never pressed in those
        // cases.
        MessageBoxResponder responder(c.button ? c.button : IDOK);
        PostMessageA(window, WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(checkAbort(), c.answer);
        const std::vector<SeenBox> seen = responder.seen();
        if (c.key == VK_PAUSE) {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].caption, "Pause");
            EXPECT_EQ(seen[0].text, "Continue?");
        } else {
            EXPECT_TRUE(seen.empty());
        }
    }
    // No key: the answer is the run's result, which the preview leaves alone.
    EXPECT_EQ(checkAbort(), ps::noErr);
    EXPECT_EQ(result(), ps::noErr);
    DestroyWindow(window);
}

TEST_F(RunServices, PreviewProgressShowsThePercentage) {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&classes);
    HWND dialog = CreateWindowA("STATIC", "", 0, 0, 0, 200, 50, nullptr, nullptr, nullptr, nullptr);
    // The service is expected to find the bar as child 1040 of gContext.dialogWindow.
    HWND bar = CreateWindowA(PROGRESS_CLASSA, "", WS_CHILD, 0, 0, 100, 10, dialog,
                             reinterpret_cast<HMENU>(1040), nullptr, nullptr);
    gContext.dialogWindow = dialog;
    gContext.previewMode = 1;
    EXPECT_EQ(reportProgress(3, 4), ps::noErr);
    // 3 of 4 is 75 percent, which the bar shows and control 250 also holds.
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 75);
    EXPECT_EQ(gContext.ctl[250], 75);
    DestroyWindow(dialog);
}

}  // namespace
}  // namespace vel::test
