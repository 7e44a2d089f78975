// The framework linked straight into the test, with effect handlers of the
// test's own: faults inside handlers, C++ exceptions, trace boxes and what a
// Start puts into FilterContext.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>

#include "script_keys.h"
#include "effect_binding.h"
#include "entry.h"
#include "error_boxes.h"
#include "events.h"
#include "message_box_responder.h"
#include "plugin_globals.h"
#include "plugin_handle.h"
#include "run_resources.h"
#include "test_host.h"

#include <commctrl.h>

namespace vel::test {
namespace {

// Holds the test's own code for the Start handler; TearDown clears it so that a lambda capturing
// one test's locals is never called from a later test.
std::function<void(FilterContext&)> gOnStart;
// Counts calls to onFinish; TearDown and the cancellation test reset it so each count starts at
// zero.
int gFinishEvents = 0;

// Runs whatever hook the current test set, then always answers 1, whether or not a hook is set.
int onStart(FilterContext& context) {
    if (gOnStart) gOnStart(context);
    return 1;
}

// Counts each call; a test checks this count to see that a run ended with exactly one Finish
// event.
int onFinish(FilterContext&) {
    ++gFinishEvents;
    return 0;
}

// Only the slots given onStart and onFinish are filled; every other handler slot is null.
const EffectHandlers kHandlers = {nullptr, nullptr, onStart, nullptr, onFinish, nullptr, nullptr};

// Has the entry-point signature, so TestHost can drive runEntry directly without loading the built
// module.
void entry(ps::int16 selector, void* record, std::intptr_t* data, ps::int16* result) {
    runEntry(selector, record, data, result);
}

// Deep enough to use up any thread's stack.
__attribute__((noinline)) int recurse(int depth) {
    // Each frame holds a 4 KiB volatile array. Because page[0] is read after the recursive call
    // returns, the call cannot become a jump, so every level keeps its own frame.
    volatile char page[4096];
    page[0] = char(depth);
    // The depth test only makes the recursion look finite: the stack runs out long before depth
    // reaches a billion.
    return depth > 1000000000 ? page[0] : recurse(depth + 1) + page[0];
}


class Framework : public ::testing::Test {
protected:
    // Each test starts with the test's handlers attached; TearDown detaches them and clears the
    // hook and counter so no test leaks into the next.
    void SetUp() override { attachEffect(&kHandlers); }
    void TearDown() override {
        gOnStart = nullptr;
        gFinishEvents = 0;
        attachEffect(nullptr);
    }
    // A host that already ran Parameters: the next Start asks for the dialog.
    ps::int16 start() {
        // Parameters first, so the Start below sees the state a host leaves before a first,
        // interactive run.
        EXPECT_EQ(host.call(ps::filterSelectorParameters), ps::noErr);
        // Passing 0 as the pre-set result means any nonzero answer comes from the framework, not
        // from the host.
        return host.call(ps::filterSelectorStart, 0);
    }
    MessageBoxResponder responder;
    TestHost host{entry};
};

// The dispatcher describes the faults it knows in its own box and answers userCanceledErr. Codes
// it does not list, and C++ exceptions, go on to the entry point's guard, which shows the
// framework error and answers 1.
TEST_F(Framework, FaultsInsideAHandlerAreDescribedByTheDispatcher) {
    struct Case {
        const char* name;
        std::function<void()> fault;
        const char* caption;
        const char* text;
        ps::int16 result;
    };
    static volatile int zero = 0;
    const Case cases[] = {
        {"integer divide by zero", [] { static volatile int x = 7; x = x / zero; },
         "Error Message", "Integer (zero-)divide error!\n\n", ps::userCanceledErr},
        {"access violation", [] { *static_cast<volatile int*>(nullptr) = 1; }, "Error Message",
         "Memory access violation!\n\n", ps::userCanceledErr},
        {"stack overflow", [] { recurse(1); }, "Error Message", "Stack overflow!\n\n",
         ps::userCanceledErr},
        {"stack overflow again", [] { recurse(1); }, "Error Message", "Stack overflow!\n\n",
         ps::userCanceledErr},
        // An unlisted code goes on to the entry point's guard.
        {"unlisted code", [] { RaiseException(0xC0001234, 0, 0, nullptr); }, "Error",
         "Sorry, a framework error occured.", 1},
        // No C++ exception may reach the host either.
        {"C++ exception", [] { throw std::runtime_error("handler failed"); }, "Error",
         "Sorry, a framework error occured.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing c by reference is fine: each array element outlives the Start call made in its
        // iteration.
        gOnStart = [&c](FilterContext&) { c.fault(); };
        EXPECT_EQ(start(), c.result);
        const std::vector<SeenBox> seen = responder.seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].caption, c.caption);
        EXPECT_EQ(seen[0].text, c.text);
        responder.clear();
    }
    // After all that, an ordinary run still works.
    gOnStart = nullptr;
    // A normal run must still succeed after every kind of fault: no box and noErr.
    EXPECT_EQ(start(), ps::noErr);
    EXPECT_TRUE(responder.seen().empty());
}

TEST_F(Framework, ControlBreakIsHandledWithoutABox) {
    // The raised code must end the run as a cancel, with userCanceledErr and no box at all.
    gOnStart = [](FilterContext&) { RaiseException(0xC000013A, 0, 0, nullptr); };
    EXPECT_EQ(start(), ps::userCanceledErr);
    EXPECT_TRUE(responder.seen().empty());
}

TEST_F(Framework, StartOfACmykImageFillsTheContextForTheEffect) {
    // Switches the host image to CMYK with four channels; the RGB test below keeps the host's
    // default image.
    host.describeImage(ps::plugInModeCMYKColor, 4);
    FilterContext seen{};
    // Copies the context by value so the checks below can read it after Start has returned.
    gOnStart = [&seen](FilterContext& context) { seen = context; };
    EXPECT_EQ(start(), ps::noErr);
    EXPECT_EQ(seen.colorChannels, 4);
    // In CMYK all four bytes of the host colour reach backColor; the RGB case below drops the top
    // byte, so 0x44332211 becomes 0x332211.
    EXPECT_EQ(seen.backColor, 0x44332211u);
    EXPECT_EQ(seen.foreColor, 0xD4C3B2A1u);
    EXPECT_EQ(seen.background, 0x332211u);
    EXPECT_STREQ(seen.texts[kTextImageMode], "CMYK Color");
    EXPECT_EQ(seen.planes, 4);
    EXPECT_EQ(seen.imageWidth, 64);
    EXPECT_EQ(seen.imageHeight, 48);
    EXPECT_EQ(seen.previewMode, 0);
    EXPECT_EQ(seen.showDialog, 1);
    EXPECT_EQ(seen.marker, 0x7FF7FFFFFFFFFFFF);
    // Only checks that the plug-in folder text is not empty, since its value depends on where the
    // module lies.
    EXPECT_NE(seen.texts[kTextPluginFolder][0], 0);
}

TEST_F(Framework, RgbImageMasksTheAlphaByte) {
    FilterContext seen{};
    gOnStart = [&seen](FilterContext& context) { seen = context; };
    EXPECT_EQ(start(), ps::noErr);
    EXPECT_EQ(seen.colorChannels, 3);
    EXPECT_EQ(seen.backColor, 0x332211u);
    EXPECT_STREQ(seen.texts[kTextImageMode], "RGB Color");
}

// Parameters comes first and then a played value with plugInDialogDontDisplay, so Start takes the
// scripted path.
TEST_F(Framework, PlayedValueReachesTheEffectWithoutTheDialog) {
    EXPECT_EQ(host.call(ps::filterSelectorParameters), ps::noErr);
    host.descriptors().play({{scriptKey("0007"), 42}}, ps::plugInDialogDontDisplay);
    std::int32_t control7 = 0, shown = -1, scripted = 0;
    gOnStart = [&](FilterContext& context) {
        control7 = context.ctl[7];
        shown = context.showDialog;
        scripted = context.scriptedCount;
    };
    EXPECT_EQ(host.call(ps::filterSelectorStart), ps::noErr);
    EXPECT_EQ(control7, 42);
    EXPECT_EQ(shown, 0);
    // One item was played, so scriptedCount is 1; the dialog is not shown and control 7 holds the
    // played 42.
    EXPECT_EQ(scripted, 1);
}

TEST_F(Framework, PersistentDataIsKeptAfterTheRun) {
    // Persistent data the effect writes during Start must still be in the host-held parameter
    // block afterwards.
    gOnStart = [](FilterContext& context) { context.persistentData[100] = 0x5A; };
    EXPECT_EQ(start(), ps::noErr);
    EXPECT_EQ(host.parameterBlock()->persistentData[100], 0x5A);
}

// A run that ends early is tidied up like any other: EventFinish comes, the
// effect's persistent data is kept, and the host hears what ended the run.
TEST_F(Framework, ACancelledOrFailedRunStillEndsWithEventFinish) {
    struct Case {
        const char* name;
        std::function<void(TestHost&)> arrange;
        ps::int16 result;
    };
    const Case cases[] = {
        {"cancelled by the host", [](TestHost& h) { h.cancelFromRequest = 1; }, ps::userCanceledErr},
        {"advanceState failed", [](TestHost& h) { h.advanceStateAnswer = ps::memFullErr; },
         ps::memFullErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses a fresh host, so the counters and the block from one case cannot reach
        // the other.
        TestHost failing{entry};
        gFinishEvents = 0;
        gOnStart = [](FilterContext& context) { context.persistentData[100] = 0x5A; };
        ASSERT_EQ(failing.call(ps::filterSelectorParameters), ps::noErr);
        // Playing an empty item list with plugInDialogDontDisplay skips the dialog, so the run
        // gets as far as the effect.
        failing.descriptors().play({}, ps::plugInDialogDontDisplay);
        c.arrange(failing);
        EXPECT_EQ(failing.call(ps::filterSelectorStart), c.result);
        EXPECT_EQ(gFinishEvents, 1);
        EXPECT_EQ(failing.parameterBlock()->persistentData[100], 0x5A);
        // Every buffer the run took from the host must have been given back, even though the run
        // ended early.
        EXPECT_EQ(failing.buffersAllocated, failing.buffersFreed);
    }
    // Neither a cancel nor a failed advanceState may show a box; the host hears only the result
    // code.
    EXPECT_TRUE(responder.seen().empty());
}

TEST_F(Framework, FinishReleasesWhatTheRunHeld) {
    EXPECT_EQ(start(), ps::noErr);
    ps::BufferProcs& buffers = *host.record().bufferProcs;
    ps::BufferID held = nullptr;
    ASSERT_EQ(buffers.allocateProc(64, &held), ps::noErr);
    // The buffer comes from the host's own bufferProcs, so freeing it goes back through the host,
    // and buffersFreed below counts exactly this one.
    gRun.dialogBuffer = held;
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    gRun.gdiObjects[5] = brush;
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24, 1, 1);
    gRun.imageLists[2] = list;
    void* array = std::malloc(32);
    gRun.arrays[7].address = array;

    // After a finished run the test plants a buffer, a brush, an image list and a malloc block in
    // gRun; Finish must free each one and null its slot.
    EXPECT_EQ(host.call(ps::filterSelectorFinish), ps::noErr);
    EXPECT_EQ(host.buffersFreed, 1);
    EXPECT_EQ(gRun.dialogBuffer, nullptr);
    // GetObjectType answers 0 for a handle that no longer names a GDI object, which shows the
    // brush was deleted.
    EXPECT_EQ(GetObjectType(brush), 0u);
    EXPECT_EQ(gRun.gdiObjects[5], nullptr);
    EXPECT_EQ(gRun.imageLists[2], nullptr);
    EXPECT_EQ(gRun.arrays[7].address, nullptr);
}

// Parameters creates both handles the host keeps: the globals (host.data()) and the parameter
// block (record().parameters).
TEST_F(Framework, GlobalsAndBlockAreTaggedMovableMemory) {
    EXPECT_EQ(host.call(ps::filterSelectorParameters), ps::noErr);
    for (void* handle : {reinterpret_cast<void*>(host.data()),
                         static_cast<void*>(host.record().parameters)}) {
        const auto* master = static_cast<const PluginHandleMaster*>(handle);
        ASSERT_NE(master, nullptr);
        // Checking the value together with the bytes pins the tag's layout in memory, not just its
        // numeric value.
        EXPECT_EQ(master->tag, 0x464F544Fu);
        EXPECT_EQ(std::memcmp(&master->tag, "OTOF", 4), 0);
        // One allocation holds both, so that a host's one free frees all.
        HGLOBAL memory = GlobalHandle(master);
        ASSERT_NE(memory, nullptr);
        const auto* start = reinterpret_cast<const char*>(master);
        const auto* data = static_cast<const char*>(master->data);
        EXPECT_GE(data, start + sizeof(PluginHandleMaster));
        EXPECT_LE(data + (handle == reinterpret_cast<void*>(host.data()) ? sizeof(PluginGlobals)
                                                                           : sizeof(ParameterBlock)),
                  start + GlobalSize(memory));
    }
    // A parameters handle the module did not make is not read as settings.
    PluginHandleMaster foreign{nullptr, 0x12345678};
    ps::Handle ours = host.record().parameters;
    host.record().parameters = reinterpret_cast<ps::Handle>(&foreign);
    EXPECT_EQ(host.call(ps::filterSelectorParameters), ps::noErr);
    EXPECT_NE(host.record().parameters, reinterpret_cast<ps::Handle>(&foreign));
    EXPECT_EQ(host.parameterBlock()->frameworkFlags, 0x840724u);
    // Puts the module's first block back into the record, so the host frees that one; ours is left
    // holding the block made for the foreign handle.
    std::swap(ours, host.record().parameters);
    // The host frees what it was given; this test frees the extra block.
    HGLOBAL extra = GlobalHandle(ours);
    // GlobalHandle was given a locked pointer, so the block is unlocked before GlobalFree.
    GlobalUnlock(extra);
    GlobalFree(extra);
}

TEST_F(Framework, TraceBoxesFollowTheFlags) {
    EXPECT_EQ(host.call(ps::filterSelectorParameters), ps::noErr);
    ParameterBlock* block = host.parameterBlock();
    // With the trace flag on, Prepare shows the bufferSpace value the host passed in before it
    // zeroes it. The 12345 in the text is that host-side value.
    block->frameworkFlags |= kFlagTrace;
    EXPECT_EQ(host.call(ps::filterSelectorPrepare), ps::noErr);
    std::vector<SeenBox> seen = responder.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Filter trace");
    EXPECT_EQ(seen[0].text, "DoPrepare:\n gStuff->bufferSpace = 12345\n (before setting it to 0)");
    responder.clear();

    // Adding the preview-dragging flag silences the trace, even though kFlagTrace stays set.
    block->frameworkFlags |= kFlagPreviewDragging;
    EXPECT_EQ(host.call(ps::filterSelectorPrepare), ps::noErr);
    EXPECT_TRUE(responder.seen().empty());
}

// The softening effect's own handlers, with EventProcess marked so that the
// host's abort check can throw from inside the effect only.
bool gInsideTheEffect = false;

// The flag is true only while the softening effect's EventProcess runs, so the host's abort check
// throws from inside the effect and nowhere else.
int markedProcess(FilterContext& context) {
    gInsideTheEffect = true;
    const int answer = softeningEffectHandlers().onProcess(context);
    // A throw skips this line, so the test resets the flag itself after each Start.
    gInsideTheEffect = false;
    return answer;
}

TEST_F(Framework, AfterItsOwnBoxTheSofteningRunAnswersOne) {
    // A local copy with onProcess replaced. It lives until the test ends, and TearDown detaches it
    // before it goes away.
    EffectHandlers marked = softeningEffectHandlers();
    marked.onProcess = markedProcess;
    attachEffect(&marked);
    const struct {
        const char* what;
        std::function<void()> fail;
        const char* text;
    } cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, "Not enough memory to soften the image."},
        {"anything else", [] { throw std::runtime_error("unexpected"); }, "The image could not be softened."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        responder.clear();
        TestHost fresh{entry};
        // Captures c by reference; the host and the lambda both end within this iteration.
        fresh.onAbortCheck = [&] {
            if (gInsideTheEffect) c.fail();
        };
        EXPECT_EQ(fresh.call(ps::filterSelectorParameters), ps::noErr);
        // One played value with plugInDialogDontDisplay, so the effect runs straight away with no
        // dialog.
        fresh.descriptors().play({{scriptKey("0000"), 5}}, ps::plugInDialogDontDisplay);
        // 1: already reported, so the host adds no message of its own
        EXPECT_EQ(fresh.call(ps::filterSelectorStart), 1);
        gInsideTheEffect = false;
        const std::vector<SeenBox> seen = responder.seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, c.text);
    }
}

TEST_F(Framework, TheFrameworksOwnBoxesPassThroughTheTextExpander) {
    EXPECT_EQ(host.call(ps::filterSelectorParameters), ps::noErr);
    ParameterBlock* block = host.parameterBlock();
    block->frameworkFlags |= kFlagTrace;
    // traceMessage reads the flags through gParams, so the test points it at a block with
    // kFlagTrace set and restores the old pointer afterwards.
    ParameterBlock* const saved = gParams;
    gParams = block;
    traceMessage("caf&eacute; %d!!", 2);
    showFrameworkError();
    gParams = saved;
    const std::vector<SeenBox> seen = responder.seen();
    ASSERT_EQ(seen.size(), 2u);
    // The expander formats %d, turns the entity into byte 0xE9 and reduces the doubled "!!" to one
    // "!".
    EXPECT_EQ(seen[0].text, "caf\xE9 2!");
    // The framework error box passes through the same expander; its text has nothing to expand, so
    // it arrives unchanged.
    EXPECT_EQ(seen[1].text, "Sorry, a framework error occured.");
}

}  // namespace
}  // namespace vel::test
