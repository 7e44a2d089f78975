// The built filter module driven through ENTRYPOINT as a host drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "script_keys.h"
#include "message_box_responder.h"
#include "test_host.h"

namespace vel::test {
namespace {

constexpr const char* kInterfaceProblem =
    "Could not complete your request because of a problem with the filter module interface.";
constexpr const char* kNeedsDisplayPixels =
    "This plug-in requires Adobe Photoshop 2.5.2 or later functionality";
constexpr const char* kFrameworkError = "Sorry, a framework error occured.";


class PluginEntry : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.loaded()) << VEL_FILTER_MODULE; }

    // The texts of the boxes seen so far, and forget them.
    std::vector<std::string> boxTexts() {
        std::vector<std::string> texts;
        for (const SeenBox& box : responder.seen()) texts.push_back(box.text);
        responder.clear();
        return texts;
    }

    MessageBoxResponder responder;
    TestHost host{VEL_FILTER_MODULE};
};

TEST_F(PluginEntry, FirstCallCreatesTheGlobalsAndLaterCallsReuseThem) {
    ASSERT_EQ(host.data(), 0);
    EXPECT_EQ(host.call(ps::filterSelectorPrepare), ps::noErr);
    const std::intptr_t first = host.data();
    ASSERT_NE(first, 0);
    PluginGlobals* globals = host.globals();
    ASSERT_NE(globals, nullptr);
    EXPECT_EQ(globals->gStuff, &host.record());

    // What the dialog stored on an earlier call must come back unchanged.
    globals->previewRect = {11, 22, 33, 44};
    EXPECT_EQ(host.call(ps::filterSelectorPrepare), ps::noErr);
    EXPECT_EQ(host.data(), first);
    EXPECT_EQ(host.globals(), globals);
    EXPECT_EQ(globals->previewRect.top, 11);
    EXPECT_EQ(globals->previewRect.left, 22);
    EXPECT_EQ(globals->previewRect.bottom, 33);
    EXPECT_EQ(globals->previewRect.right, 44);
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(PluginEntry, PrepareMakesTheParameterBlockAndClearsBufferSpace) {
    EXPECT_EQ(host.call(ps::filterSelectorPrepare), ps::noErr);
    EXPECT_EQ(host.record().bufferSpace, 0);
    ParameterBlock* block = host.parameterBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->blockVersion, 1);
    EXPECT_EQ(block->frameworkFlags, 0x840724u);
    EXPECT_EQ(block->queryForParameters, 1);

    // The host keeps the block; the next call uses the same one.
    block->controls[3].value = 77;
    EXPECT_EQ(host.call(ps::filterSelectorPrepare), ps::noErr);
    EXPECT_EQ(host.parameterBlock(), block);
    EXPECT_EQ(block->controls[3].value, 77);
}

TEST_F(PluginEntry, UnknownSelectorsShowTheInterfaceMessageAndReturnOne) {
    for (ps::int16 selector : {ps::int16(6), ps::int16(-1), ps::int16(0x7FFF)}) {
        SCOPED_TRACE(selector);
        EXPECT_EQ(host.call(selector), 1);
        const std::vector<SeenBox> seen = responder.seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].caption, "Brackenfold");
        EXPECT_EQ(seen[0].text, kInterfaceProblem);
        responder.clear();
    }
}

// Without displayPixels the module says so just before it opens its dialog:
// the box shows whether a Start asked for the dialog. A host repeating the
// filter hands back what Finish recorded and asks for no dialog (or has no
// scripting at all).
TEST_F(PluginEntry, ParametersThenStartAsksForTheDialogAndARepeatedStartDoesNot) {
    for (bool scripting : {true, false}) {
        SCOPED_TRACE(scripting ? "host with scripting" : "host without scripting");
        TestHost repeating(VEL_FILTER_MODULE);
        repeating.record().displayPixels = nullptr;
        if (!scripting) repeating.record().descriptorParameters = nullptr;
        EXPECT_EQ(repeating.call(ps::filterSelectorParameters), ps::noErr);
        EXPECT_EQ(repeating.parameterBlock()->queryForParameters, 1);
        EXPECT_EQ(repeating.call(ps::filterSelectorStart), ps::noErr);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{kNeedsDisplayPixels});
        EXPECT_EQ(repeating.parameterBlock()->queryForParameters, 0);
        EXPECT_EQ(repeating.call(ps::filterSelectorFinish), ps::noErr);

        if (scripting)
            repeating.record().descriptorParameters->playInfo = ps::plugInDialogDontDisplay;
        EXPECT_EQ(repeating.call(ps::filterSelectorStart), ps::noErr);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        EXPECT_EQ(repeating.call(ps::filterSelectorFinish), ps::noErr);
    }
}

// Nothing can be filtered without advanceState: one box that says so, and a
// failed run rather than a success that changed nothing.
TEST_F(PluginEntry, MissingAdvanceStateIsReportedOnceAndTheRunFails) {
    host.record().advanceState = nullptr;
    EXPECT_EQ(host.call(ps::filterSelectorParameters), ps::noErr);
    EXPECT_EQ(host.call(ps::filterSelectorStart), 1);
    const std::vector<SeenBox> seen = responder.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Brackenfold");
    EXPECT_EQ(seen[0].text, "This host program cannot run this filter: it does not let filters read and change the image.");
}

TEST_F(PluginEntry, RecordedValueIsPlayedWithoutTheDialogAndWrittenBackAtFinish) {
    host.record().displayPixels = nullptr;  // a dialog would show a box
    EXPECT_EQ(host.call(ps::filterSelectorParameters), ps::noErr);
    host.descriptors().play({{scriptKey("0001"), 5}, {scriptKey("0007"), 42}, {scriptKey("0300"), 9},
                             {scriptKey("0042"), -3}},
                            ps::plugInDialogDontDisplay);
    EXPECT_EQ(host.call(ps::filterSelectorStart), ps::noErr);
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(host.parameterBlock()->controls[7].value, 42);
    EXPECT_EQ(host.parameterBlock()->controls[1].value, 5);
    EXPECT_EQ(host.descriptors().disposed(), 1);

    EXPECT_EQ(host.call(ps::filterSelectorFinish), ps::noErr);
    const DescriptorItems expected = {{scriptKey("0001"), 5}, {scriptKey("0007"), 42}, {scriptKey("0042"), -3}};
    EXPECT_EQ(host.descriptors().written(), expected);
    EXPECT_EQ(host.record().descriptorParameters->recordInfo, ps::plugInDialogOptional);
}

TEST_F(PluginEntry, HostSignatureZeroWithDontDisplayShowsTheDialog) {
    host.record().displayPixels = nullptr;
    host.record().hostSig = 0;
    host.descriptors().play({{scriptKey("0007"), 42}}, ps::plugInDialogDontDisplay);
    EXPECT_EQ(host.call(ps::filterSelectorStart), ps::noErr);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{kNeedsDisplayPixels});
}

TEST_F(PluginEntry, ContinueEndsTheHostsLoopOrReportsACancel) {
    ASSERT_EQ(host.call(ps::filterSelectorPrepare), ps::noErr);
    host.record().inRect = {1, 2, 3, 4};
    host.record().outRect = {5, 6, 7, 8};
    EXPECT_EQ(host.call(ps::filterSelectorContinue), ps::noErr);
    EXPECT_EQ(host.record().inRect.bottom, 0);
    EXPECT_EQ(host.record().outRect.right, 0);

    host.abortAnswer = true;
    EXPECT_EQ(host.call(ps::filterSelectorContinue), 1);
    EXPECT_TRUE(boxTexts().empty());
}

// A fault inside the call (here raised in the host's abort check, which the
// Continue selector calls, or caused by a record pointer the module follows)
// is caught at the entry point: one box, result 1 even though the host
// pre-set 0, and the module keeps working.
TEST_F(PluginEntry, FaultsInsideTheCallShowTheFrameworkErrorAndReturnOne) {
    struct Fault {
        const char* name;
        std::function<void(TestHost&)> arrange;
        ps::int16 selector;
    };
    static volatile int zero = 0;
    const Fault faults[] = {
        {"integer divide by zero",
         [](TestHost& h) { h.onAbortCheck = [] { static volatile int x = 1; x = x / zero; }; },
         ps::filterSelectorContinue},
        {"access violation in the host",
         [](TestHost& h) { h.onAbortCheck = [] { *static_cast<volatile int*>(nullptr) = 1; }; },
         ps::filterSelectorContinue},
        {"access violation in the module",
         [](TestHost& h) {
             h.record().descriptorParameters = reinterpret_cast<ps::PIDescriptorParameters*>(16);
         },
         ps::filterSelectorFinish},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        TestHost faulty(VEL_FILTER_MODULE);
        ASSERT_EQ(faulty.call(ps::filterSelectorPrepare), ps::noErr);
        fault.arrange(faulty);
        EXPECT_EQ(faulty.call(fault.selector, 0), 1);
        const std::vector<SeenBox> seen = responder.seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].caption, "Error");
        EXPECT_EQ(seen[0].text, kFrameworkError);
        responder.clear();

        faulty.onAbortCheck = nullptr;
        faulty.record().descriptorParameters = faulty.descriptors().parameters();
        EXPECT_EQ(faulty.call(ps::filterSelectorPrepare), ps::noErr);
        EXPECT_TRUE(boxTexts().empty());
    }
}

TEST_F(PluginEntry, AboutBoxShowsTheVersionAndClosesOnAClick) {
    std::string shown;
    std::thread clicker([&] {
        HWND box = waitForDialog([](HWND w) { return GetDlgItem(w, 1044) != nullptr; }, 10000);
        if (!box) {
            // Whatever opened instead must not keep the test waiting.
            if (HWND other = waitForDialog([](HWND) { return true; }, 1000))
                PostMessageA(other, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        shown = windowText(GetDlgItem(box, 1044));
        PostMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    });
    EXPECT_EQ(host.callAbout(), ps::noErr);
    clicker.join();
    EXPECT_EQ(shown, sizeof(void*) == 8 ? "\n\n\n\nVersion 2.11 (64-bit)"
                                        : "\n\n\n\nVersion 2.11 (32-bit)");
}

// A parent that is no window keeps the box from opening; the host must not
// take that for a box shown and closed.
TEST_F(PluginEntry, AboutBoxThatCannotOpenIsNoSuccess) {
    HWND gone = CreateWindowExA(0, "STATIC", "gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    EXPECT_NE(host.callAbout(gone), ps::noErr);
}

// The box opens centred over the host's window and stays on the screen.
TEST_F(PluginEntry, AboutBoxIsCentredOverTheHostWindowAndKeptOnScreen) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // What each placement means, stated on its own rather than by the
    // formula the code uses.
    enum class Expect { Centred, AgainstTheRightEdge, AtTheParentsCorner };
    struct Case {
        int left, top, width, height;
        Expect expect;
    };
    const Case parents[] = {
        {100, 80, 600, 400, Expect::Centred},
        {screenWidth - 300, 200, 600, 400, Expect::AgainstTheRightEdge},
        {100, 100, 120, 60, Expect::AtTheParentsCorner},  // smaller than the box
    };
    // One window moved between cases: every window that closes costs Wine time.
    HWND parent = CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    for (const Case& p : parents) {
        SCOPED_TRACE(p.left);
        MoveWindow(parent, p.left, p.top, p.width, p.height, TRUE);
        RECT box{};
        std::thread clicker([&] {
            HWND about = waitForDialog([](HWND w) { return GetDlgItem(w, 1044) != nullptr; }, 10000);
            if (!about) return;
            GetWindowRect(about, &box);
            PostMessageA(about, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(host.callAbout(parent), ps::noErr);
        clicker.join();

        ASSERT_GT(box.right - box.left, 0);
        ASSERT_LT(box.right - box.left, 600) << "the cases assume a box narrower than the parent";
        ASSERT_LT(box.bottom - box.top, 400);
        switch (p.expect) {
        case Expect::Centred:
            // equal margins left and right, above and below (one pixel for an odd difference)
            EXPECT_NEAR(box.left - p.left, p.left + p.width - box.right, 1);
            EXPECT_NEAR(box.top - p.top, p.top + p.height - box.bottom, 1);
            break;
        case Expect::AgainstTheRightEdge:
            EXPECT_EQ(box.right, screenWidth);
            EXPECT_NEAR(box.top - p.top, p.top + p.height - box.bottom, 1);
            break;
        case Expect::AtTheParentsCorner:
            EXPECT_EQ(box.left, p.left);
            EXPECT_EQ(box.top, p.top);
            break;
        }
        EXPECT_LE(box.bottom, screenHeight);
    }
    DestroyWindow(parent);
}

}  // namespace
}  // namespace vel::test
