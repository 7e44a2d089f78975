// Filters run by the real brightwell.exe: the filter's dialog driven and
// the result held to psrun's with the same values, Esc during a run, Last
// Filter, Undo, and a module that faults inside its run.
#include "image_files.h"
#include "main_commands.h"
#include "psrun_process.h"
#include "registry_fixture.h"
#include "stillroom_process.h"
#include "waiting.h"
#include "wide_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using vel::test::MessageBoxResponder;
using vel::test::SeenBox;
using vel::test::Stillroom;
using vel::test::sameColours;
using vel::test::textOf;
using vel::test::waitFor;

// The style list of the effect's dialog (its control 2).
constexpr int kStyleList = 2002;

// No update library is installed here, and its absence is no reason for a
// box: every box that comes is a question, and no keeps things as they were.
int refuse(const SeenBox&) { return IDNO; }

// Sent with a bound, so a program that stops answering fails the test instead of hanging it.
void sendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 30000, &answer);
}

// The real effect chosen from the Filters menu; its dialog, or null.
HWND openEffectDialog(const Stillroom& app) {
    const UINT velutine = vel::test::FilterCommand("Velutine 2...");
    if (velutine == 0) return nullptr;
    app.Post(velutine);
    return app.WaitForDialog(30000);
}

// Stillroom started on a photo with the effect's dialog open (null when
// either failed), any question answered no while it lives.
struct EffectDialogOpen {
    explicit EffectDialogOpen(const std::string& photo)
        : app({pshost::widen(photo)}), notices(refuse, app.ProcessId()) {
        if (app.Started()) dialog = openEffectDialog(app);
    }
    Stillroom app;
    MessageBoxResponder notices;
    HWND dialog = nullptr;
};

class StillroomFilters : public ::testing::Test {
protected:
    void SetUp() override {
        folder = psrun_test::makeTempFolder("stillroom-filters");
        photo = folder + "photo.bmp";
        // a part of the test photo: large enough for the softening to show,
        // small enough for several runs
        pshost::Bitmap32 full;
        LoadImageFile(pshost::widen(VEL_TESTDATA_DIR "/coffee.png"), full);
        original.SetSize(300, 200);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) *original.PixelPtr(x, y) = *full.PixelPtr(x + 150, y + 100);
        SaveImageFile(pshost::widen(photo), original);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(pshost::widen(folder), ignored);
    }
    // What psrun makes of the photo with `settings` (" --set N=V" each).
    pshost::Bitmap32 psrunResult(const std::string& settings) {
        const std::string out = folder + "psrun.bmp";
        const auto result = psrun_test::runPsrun(
            PSRUN_EXE, "--plugin " + psrun_test::quoted(VEL_FILTER_MODULE) + settings + " " +
                           psrun_test::quoted(photo) + " " + psrun_test::quoted(out),
            folder);
        EXPECT_EQ(result.exitCode, 0u) << result.lastErrorLine;
        pshost::Bitmap32 b;
        LoadImageFile(pshost::widen(out), b);
        return b;
    }

    vel::test::PluginFolders registry;
    std::string folder, photo;
    pshost::Bitmap32 original;
};

TEST_F(StillroomFilters, DialogDrivenRunMatchesPsrunThenUndoAndLastFilter) {
    EffectDialogOpen open(photo);
    ASSERT_NE(open.dialog, nullptr) << "no filter dialog";
    Stillroom& app = open.app;
    HWND dialog = open.dialog;

    // Softness 8 and Strength 70 typed into the dialog's own edit boxes, and
    // the style chosen with the keyboard in its list, as a user does.
    HWND style = GetDlgItem(dialog, kStyleList);
    ASSERT_TRUE(GetDlgItem(dialog, 5000) && GetDlgItem(dialog, 5001) && style) << "the effect's controls are missing";
    for (const auto& [id, text] : {std::pair{5000, L"8"}, std::pair{5001, L"70"}}) {
        HWND edit = GetDlgItem(dialog, id);
        sendTo(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
        sendTo(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(edit));
        sendTo(edit, WM_KEYDOWN, VK_RETURN, 1);
    }
    // Home then Down twice: from "Soft Focus" to the first item, then to "Sketched"
    for (WPARAM key : {VK_HOME, VK_DOWN, VK_DOWN}) {
        sendTo(style, WM_KEYDOWN, key, 1);
        sendTo(style, WM_KEYUP, key, 0xC0000001);
    }
    EXPECT_EQ(textOf(style), L"Sketched");
    const std::string settings = " --set 0=8 --set 1=70 --set 2=2";
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(waitFor("the filter dialog to close", [&] { return !IsWindow(dialog); }));
    const pshost::Bitmap32 expected = psrunResult(settings);
    ASSERT_FALSE(sameColours(expected, original));
    ASSERT_FALSE(sameColours(expected, psrunResult(" --set 0=8 --set 1=70"))) << "the style makes no difference here";

    EXPECT_TRUE(app.Shows(expected)) << "the editor's run differs from psrun's";

    app.Command(cmUndo);
    EXPECT_TRUE(app.Shows(original)) << "undo did not bring the original back";

    // Last Filter: the same run again, with no dialog. The command returns
    // once the run is over, and a dialog would hold it until closed: the
    // command's end is the proof, and a dialog that came is seen and closed.
    std::atomic<bool> ran{false};
    std::thread lastFilter([&] {
        app.Command(cmLastFilter);
        ran = true;
    });
    HWND shown = nullptr;
    EXPECT_TRUE(waitFor("Last Filter to run, or to show a dialog",
                        [&] { return ran || (shown = app.WaitForDialog(0)) != nullptr; }));
    if (shown) PostMessageW(shown, WM_COMMAND, IDCANCEL, 0);
    lastFilter.join();
    EXPECT_EQ(shown, nullptr) << "Last Filter showed a dialog";
    EXPECT_TRUE(app.Shows(expected)) << "Last Filter gave another result";
}

TEST_F(StillroomFilters, AskedToCloseDuringTheDialogTheEditorWaitsForTheRunToEnd) {
    EffectDialogOpen open(photo);
    ASSERT_NE(open.dialog, nullptr) << "no filter dialog";
    Stillroom& app = open.app;
    HWND dialog = open.dialog;
    // the close and a command reach the program inside the dialog's own message loop
    PostMessageW(app.Main(), WM_CLOSE, 0, 0);
    PostMessageW(app.Documents().at(0), WM_CLOSE, 0, 0);
    app.Post(cmRotateRight);
    app.Settle();
    EXPECT_TRUE(IsWindow(dialog)) << "the dialog went with the program";
    EXPECT_EQ(app.Documents().size(), 1u) << "the document went while the filter worked on it";

    // cancelled: the run ends (recorded as a change), then the close is
    // carried out, its question answered No
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(waitFor("the program to end", [&] { return !app.Running(); }));
    EXPECT_EQ(app.ExitCode(), 0u);
    for (const SeenBox& box : open.notices.seen()) EXPECT_EQ(box.text, "Save changes to this photo?");
}

TEST_F(StillroomFilters, EscDuringARunRestoresTheImageAndRecordsAState) {
    // a large picture, so the run lasts long enough to be stopped
    pshost::Bitmap32 large;
    large.SetSize(3000, 2000);
    for (int y = 0; y < 2000; ++y)
        for (int x = 0; x < 3000; ++x) *large.PixelPtr(x, y) = *original.PixelPtr(x % 300, y % 200);
    const std::string path = folder + "large.bmp";
    SaveImageFile(pshost::widen(path), large);
    Stillroom app({pshost::widen(path)});
    ASSERT_TRUE(app.Started());
    auto notices = std::make_unique<MessageBoxResponder>(refuse, app.ProcessId());
    TBitmap32 before;
    ASSERT_TRUE(app.CopyActive(before));

    const auto runAndStop = [&] {
        HWND progress = nullptr;
        const auto shown =
            waitFor("the progress window", [&] { return (progress = app.TopLevel(L"TProgressForm")) != nullptr; });
        EXPECT_TRUE(shown);
        if (!shown) return false;
        EXPECT_EQ(textOf(GetWindow(progress, GW_CHILD)), L"Applying Filter Velutine 2...");
        PostMessageW(app.Main(), WM_KEYDOWN, VK_ESCAPE, 1);
        const auto hidden = waitFor("the progress window to go", [&] { return !IsWindowVisible(progress); });
        EXPECT_TRUE(hidden);
        return static_cast<bool>(hidden);
    };
    HWND dialog = openEffectDialog(app);
    ASSERT_NE(dialog, nullptr);
    // a wide softness, so the run lasts
    HWND radius = GetDlgItem(dialog, 5000);
    ASSERT_NE(radius, nullptr) << "the effect's Softness box is missing";
    SendMessageW(radius, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"400"));
    SendMessageW(radius, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(runAndStop()) << "no progress window, or it stayed";
    EXPECT_TRUE(app.Shows(before));

    // Last Filter is on: it runs again without a dialog, and stops again
    app.Post(cmLastFilter);
    // Its progress window comes after the dialog would have closed: the
    // run having come and gone shows that none was shown.
    ASSERT_TRUE(runAndStop()) << "Last Filter did not run";
    EXPECT_EQ(app.WaitForDialog(0), nullptr);

    // the cancelled runs were recorded: closing the document asks first
    notices.reset();
    MessageBoxResponder no([](const SeenBox&) { return IDNO; }, app.ProcessId());
    PostMessageW(app.Documents().at(0), WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitFor("the question on closing", [&] { return !no.seen().empty(); }));
    EXPECT_EQ(no.seen()[0].text, "Save changes to this photo?");
}

TEST_F(StillroomFilters, AModuleThatFaultsLeavesTheEditorAndTheImageAsTheyWere) {
    const UINT faulting = vel::test::FilterCommand("Faulting Test");
    ASSERT_NE(faulting, 0u);
    Stillroom app({pshost::widen(photo)});
    ASSERT_TRUE(app.Started());
    MessageBoxResponder ok([](const SeenBox&) { return IDOK; }, app.ProcessId());
    for (int run = 0; run < 2; ++run) {
        app.Command(faulting);
        app.Settle();
        ASSERT_EQ(ok.seen().size(), static_cast<std::size_t>(run + 1));
        EXPECT_EQ(ok.seen()[run].caption, "Stillroom");
        EXPECT_NE(ok.seen()[run].text.find("\"Faulting Test\""), std::string::npos) << ok.seen()[run].text;
        EXPECT_TRUE(app.Running());
        EXPECT_TRUE(app.Shows(original));
    }
    // the editor goes on: other commands still work
    app.Command(cmZoomOut);
    EXPECT_EQ(app.Status(), L"300 x 200 pixels - 50% zoom");
}

TEST_F(StillroomFilters, AModuleThatCannotBeLoadedIsAnErrorNotARun) {
    const UINT missing = vel::test::FilterCommand("Missing Entry");
    ASSERT_NE(missing, 0u);
    Stillroom app({pshost::widen(photo)});
    ASSERT_TRUE(app.Started());
    MessageBoxResponder ok([](const SeenBox&) { return IDOK; }, app.ProcessId());
    app.Command(missing);
    ASSERT_EQ(ok.seen().size(), 1u);
    EXPECT_NE(ok.seen()[0].text.find("\"Missing Entry\""), std::string::npos) << ok.seen()[0].text;
    EXPECT_NE(ok.seen()[0].text.find("could not be loaded"), std::string::npos) << ok.seen()[0].text;
    // no state recorded: closing asks nothing
    ok.clear();
    PostMessageW(app.Documents().at(0), WM_CLOSE, 0, 0);
    EXPECT_TRUE(waitFor("the document to close", [&] { return app.Documents().empty(); }));
    EXPECT_TRUE(ok.seen().empty());
}

TEST_F(StillroomFilters, AFilterAsksForAColourThroughTheColourDialog) {
    const UINT picker = vel::test::FilterCommand("Colour Picker");
    ASSERT_NE(picker, 0u);
    Stillroom app({pshost::widen(photo)});
    ASSERT_TRUE(app.Started());
    // confirmed: the dialog's colour (black at first) replaces the filter's 7, 8, 9; cancelled: nothing changes
    for (const auto& [button, shown] : {std::pair{IDOK, "0 0 0"}, std::pair{IDCANCEL, "7 8 9"}}) {
        MessageBoxResponder ok([](const SeenBox&) { return IDOK; }, app.ProcessId());
        app.Post(picker);
        HWND dialog = app.WaitForDialog(15000);
        ASSERT_NE(dialog, nullptr) << "no colour dialog";
        PostMessageW(dialog, WM_COMMAND, button, 0);
        ASSERT_TRUE(waitFor("the filter's message box", [&] { return !ok.seen().empty(); }));
        EXPECT_EQ(ok.seen()[0].caption, "Colour Picker");
        EXPECT_EQ(ok.seen()[0].text, shown);
        app.Settle();
    }
}

TEST_F(StillroomFilters, WithNoImageAFilterSaysSoAndItsAboutItemStillWorks) {
    const UINT velutine = vel::test::FilterCommand("Velutine 2...");
    const UINT picker = vel::test::FilterCommand("Colour Picker");
    ASSERT_NE(velutine, 0u);
    ASSERT_NE(picker, 0u);
    Stillroom app;
    ASSERT_TRUE(app.Started());
    MessageBoxResponder ok([](const SeenBox&) { return IDOK; }, app.ProcessId());
    app.Command(velutine);
    ASSERT_EQ(ok.seen().size(), 1u);
    EXPECT_EQ(ok.seen()[0].caption, "Sorry");
    EXPECT_EQ(ok.seen()[0].text, "You must have an image open first.");
    // the About item carries the same entry as the filter item
    app.Command(picker - kFilterItemBase + kFilterAboutItemBase);
    ASSERT_EQ(ok.seen().size(), 2u);
    EXPECT_EQ(ok.seen()[1].caption, "About Colour Picker");
}

}  // namespace
