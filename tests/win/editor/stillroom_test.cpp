// The real brightwell.exe under Wine: started with files on its command
// line, driven with commands, keys and drops, and read back through its
// status bar, its windows, its message boxes, the clipboard and the files.
#include "flip_rotate.h"
#include "image_files.h"
#include "main_commands.h"
#include "psrun_process.h"
#include "registry_fixture.h"
#include "stillroom_process.h"
#include "waiting.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using vel::test::MessageBoxResponder;
using vel::test::SeenBox;
using vel::test::Stillroom;
using vel::test::textOf;
using vel::test::waitFor;


// A picture with something different in every part, so turns and flips show.
TBitmap32 pattern(int width, int height) {
    TBitmap32 b;
    b.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *b.PixelPtr(x, y) = 0xFF000000u | std::uint32_t(x * 255 / width) << 16 |
                                std::uint32_t(y * 255 / height) << 8 | std::uint32_t((x / 16 + y / 16) % 2 * 200);
    return b;
}

class StillroomProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test process gets its own folder under the temp directory, named after its process
        // id.
        folder = std::filesystem::temp_directory_path() / ("stillroom-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        // Removal errors are ignored, so a file still held open cannot fail the test.
        std::filesystem::remove_all(folder, ignored);
    }
    // A picture file in the test's folder.
    std::wstring picture(const std::wstring& name, int width, int height) {
        const std::wstring path = (folder / name).wstring();
        SaveImageFile(path, pattern(width, height));
        return path;
    }
    std::filesystem::path folder;
    vel::test::PluginFolders registry;  // the real filter module and the test modules
};

TEST_F(StillroomProgram, OpensTheFirstCommandLineFileOnlyAndShowsItsSizeAndZoom) {
    const std::wstring first = picture(L"first.png", 640, 480), second = picture(L"second.png", 320, 200);
    Stillroom app({first, second});
    ASSERT_TRUE(app.Started());
    EXPECT_EQ(textOf(app.Main()), L"corvanthelmist Stillroom");
    const std::vector<HWND> documents = app.Documents();
    ASSERT_EQ(documents.size(), 1u);
    // The caption shows the file name without its folder.
    EXPECT_EQ(textOf(documents[0]), L"first.png");
    EXPECT_EQ(app.Status(), L"640 x 480 pixels - 100% zoom");
}

TEST_F(StillroomProgram, ThePagersMaximiseButtonTogglesTheMainWindow) {
    Stillroom app;
    ASSERT_TRUE(app.Started());
    ASSERT_TRUE(IsZoomed(app.Main()));
    // Command is sent, so the window state can be checked at once without polling.
    app.Command(cmPagerMaximise);
    EXPECT_FALSE(IsZoomed(app.Main()));
    app.Command(cmPagerMaximise);
    EXPECT_TRUE(IsZoomed(app.Main()));
}

TEST_F(StillroomProgram, TabCollapsesAndExpandsTheToolbarPager) {
    Stillroom app;
    ASSERT_TRUE(app.Started());
    // FindWindowExW searches only the main window's direct children.
    const HWND pager = FindWindowExW(app.Main(), nullptr, L"TToolPager", nullptr);
    const HWND status = FindWindowExW(app.Main(), nullptr, STATUSCLASSNAMEW, nullptr);
    const auto height = [](HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        return r.bottom - r.top;
    };
    ASSERT_EQ(height(pager), 122);
    for (const auto& [pagerHeight, statusShown] : {std::pair{24, false}, std::pair{122, true}}) {
        // Tab is posted, so the change is awaited by polling. The first press expects height 24
        // with the status bar hidden, the second 122 with it shown.
        PostMessageW(app.Main(), WM_KEYDOWN, VK_TAB, 1);
        EXPECT_TRUE(waitFor("Tab to switch the pager and status bar", [&] {
            return height(pager) == pagerHeight && (IsWindowVisible(status) != FALSE) == statusShown;
        }))
            << "pager " << height(pager) << (statusShown ? ", status bar hidden" : ", status bar shown");
    }
}

TEST_F(StillroomProgram, ZoomStopsAtBothEndsAndStepsFromOneTwentiethToOneNineteenth) {
    Stillroom app({picture(L"zoom.png", 640, 480)});
    ASSERT_TRUE(app.Started());
    // Forty steps go past the top, so the status must show the upper limit.
    for (int i = 0; i < 40; ++i) app.Command(cmZoomIn);
    EXPECT_EQ(app.Status(), L"640 x 480 pixels - 3200% zoom");
    // Sixty steps go past the lower end from there.
    for (int i = 0; i < 60; ++i) app.Command(cmZoomOut);
    EXPECT_EQ(app.Status(), L"640 x 480 pixels - 5% zoom");  // 0.05 and no further
    app.Command(cmZoomIn);                                   // 1/19: 5.26 per cent
    // 1/19 is about 5.26 per cent, which the status shows as 5%.
    EXPECT_EQ(app.Status(), L"640 x 480 pixels - 5% zoom");
    // Seventeen more steps take the zoom from 1/19 down the denominators to 1/2, so the status
    // reads 50%.
    for (int i = 0; i < 17; ++i) app.Command(cmZoomIn);
    EXPECT_EQ(app.Status(), L"640 x 480 pixels - 50% zoom");
    // the keypad's plus and minus keys, pressed in the image
    const HWND view = app.ViewOf(app.Documents().at(0));
    const auto shows = [&](const wchar_t* text) {
        return waitFor("the status bar to show the zoom", [&] { return app.Status() == text; });
    };
    // Keys are posted to the view, so each result is polled. From 50%, one plus gives 100%, two
    // more give 300%, and one minus returns to 200%.
    PostMessageW(view, WM_KEYDOWN, VK_ADD, 1);
    EXPECT_TRUE(shows(L"640 x 480 pixels - 100% zoom")) << app.Status();
    PostMessageW(view, WM_KEYDOWN, VK_ADD, 1);
    PostMessageW(view, WM_KEYDOWN, VK_ADD, 1);
    EXPECT_TRUE(shows(L"640 x 480 pixels - 300% zoom")) << app.Status();
    PostMessageW(view, WM_KEYDOWN, VK_SUBTRACT, 1);
    EXPECT_TRUE(shows(L"640 x 480 pixels - 200% zoom")) << app.Status();
}

TEST_F(StillroomProgram, AWideImageOpensAtAQuarterInAMainWindowAThousandWide) {
    const std::wstring wide = picture(L"wide.bmp", 3000, 1000);
    Stillroom app;
    ASSERT_TRUE(app.Started());
    // The window is restored and set to 1000 by 740, and Settle lets the resize be handled before
    // the drop.
    ShowWindow(app.Main(), SW_RESTORE);
    SetWindowPos(app.Main(), nullptr, 0, 0, 1000, 740, SWP_NOZORDER);
    app.Settle();
    // Drop is sent, so the status can be read right after.
    app.Drop({wide});
    EXPECT_EQ(app.Status(), L"3000 x 1000 pixels - 25% zoom");
    // fx sums the document window's two borders, two sizing frames and a vertical scroll bar.
    const int fx = 2 * GetSystemMetrics(SM_CXBORDER) + 2 * GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXVSCROLL);
    RECT document;
    GetWindowRect(app.Documents().at(0), &document);
    // 3000 pixels at 25% is 750 wide; the frame and scroll bar come on top.
    EXPECT_EQ(document.right - document.left, 750 + fx);
}

TEST_F(StillroomProgram, DroppedFilesOpenInDropOrder) {
    // The file names are in a different alphabetical order from the drop order, so sorting by name
    // would fail the caption check.
    const std::wstring a = picture(L"c.png", 40, 30), b = picture(L"a.png", 50, 30), c = picture(L"b.png", 60, 30);
    Stillroom app;
    ASSERT_TRUE(app.Started());
    app.Drop({a, b, c, (folder / L"missing.png").wstring()});  // a missing file is nothing to do
    std::vector<std::wstring> captions;
    for (HWND d : app.Documents()) captions.push_back(textOf(d));
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"c.png", L"a.png", L"b.png"}));
    EXPECT_EQ(app.Status(), L"60 x 30 pixels - 100% zoom");  // the last one is active
}

TEST_F(StillroomProgram, CommandsThatNeedAnImageSaySoAndCopyWithoutOneIsSilent) {
    Stillroom app;
    ASSERT_TRUE(app.Started());
    EXPECT_EQ(app.Status(), L"No Image Loaded.");
    // Answers OK to each box and records it, so the count below shows which commands complained.
    MessageBoxResponder ok([](const SeenBox&) { return IDOK; }, app.ProcessId());
    for (UINT command : {cmResize, cmRotateLeft, cmFlipUpsideDown, cmSaveAs}) app.Command(command);
    // Copy and zoom-in without an image must raise no box; the count of four proves it.
    app.Command(cmCopy);
    app.Command(cmZoomIn);
    app.Settle();
    const std::vector<SeenBox> seen = ok.seen();
    ASSERT_EQ(seen.size(), 4u);
    for (const SeenBox& box : seen) {
        EXPECT_EQ(box.caption, "Sorry");
        EXPECT_EQ(box.text, "You must have an image open first.");
    }
    // After all these commands the program must still be running.
    EXPECT_TRUE(app.Running());
}

TEST_F(StillroomProgram, TurnsFlipsAndResizeChangeTheImageAndUndoBringsItBack) {
    const TBitmap32 original = pattern(120, 80);
    Stillroom app({picture(L"turn.png", 120, 80)});
    ASSERT_TRUE(app.Started());
    // Each entry pairs a command with a function computing the expected picture. The flip entries
    // copy the source into the target first, because those functions change their argument in
    // place.
    const struct {
        UINT command;
        void (*expected)(const pshost::Bitmap32&, pshost::Bitmap32&);
    } turns[] = {
        {cmRotateLeft, imaging::rotate90Anticlockwise},
        {cmRotateRight, imaging::rotate90Clockwise},
        {cmRotate180, imaging::rotate180},
        {cmFlipLeftRight, [](const pshost::Bitmap32& f, pshost::Bitmap32& t) { t = f, imaging::flipLeftRight(t); }},
        {cmFlipUpsideDown, [](const pshost::Bitmap32& f, pshost::Bitmap32& t) { t = f, imaging::flipTopBottom(t); }},
    };
    // Undo after each turn restores the original, so every expectation starts from the same
    // picture.
    for (const auto& turn : turns) {
        app.Command(turn.command);
        pshost::Bitmap32 expected;
        turn.expected(original, expected);
        EXPECT_TRUE(app.Shows(expected)) << "command " << turn.command;
        app.Command(cmUndo);
        EXPECT_TRUE(app.Shows(original)) << "undo after command " << turn.command;
    }

    // Resize through its dialog: 60 wide keeps the proportions, 40 high
    app.Post(cmResize);
    HWND dialog = app.WaitForDialog(10000);
    ASSERT_NE(dialog, nullptr);
    // Only the width is set to 60; keeping 120 by 80 in proportion gives 60 by 40.
    SendMessageW(GetDlgItem(dialog, 201), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"60"));
    // OK is posted, so the new size is awaited through the status bar.
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(waitFor("the status bar to show the picture",
                        [&] { return app.Status() == L"60 x 40 pixels - 100% zoom"; }))
        << app.Status();
    // Undo and Redo are sent, so their results can be checked without polling.
    app.Command(cmUndo);
    EXPECT_TRUE(app.Shows(original));
    app.Command(cmRedo);
    EXPECT_EQ(app.Status(), L"60 x 40 pixels - 100% zoom");
}

TEST_F(StillroomProgram, CopyThenPasteAsNewImageGivesTheSamePicture) {
    const TBitmap32 original = pattern(90, 70);
    Stillroom app({picture(L"copy.png", 90, 70)});
    ASSERT_TRUE(app.Started());
    // Shows performs a Copy, which leaves the picture on the clipboard for the checks below.
    EXPECT_TRUE(app.Shows(original));
    // the alpha bytes went beside it in their own format
    const UINT alphaFormat = RegisterClipboardFormatW(L"G32 Bitmap32 Alpha Channel");
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE alpha = GetClipboardData(alphaFormat);
    ASSERT_NE(alpha, nullptr);
    // A 4-byte count followed by one byte per pixel: 4 + 90 × 70 = 6304 bytes, and the count
    // itself is 6300.
    EXPECT_EQ(GlobalSize(alpha), 4u + 90u * 70u);
    EXPECT_EQ(*static_cast<const std::uint32_t*>(GlobalLock(alpha)), 90u * 70u);
    GlobalUnlock(alpha);
    CloseClipboard();

    // Pastes what the Copy inside Shows left on the clipboard.
    app.Command(cmPasteNewImage);
    const std::vector<HWND> documents = app.Documents();
    ASSERT_EQ(documents.size(), 2u);
    // In creation order the pasted document comes second.
    EXPECT_EQ(textOf(documents[1]), L"Untitled Image");
    // Shows copies the active document, which is now the pasted one.
    EXPECT_TRUE(app.Shows(original));

    // an empty clipboard has nothing to paste
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    MessageBoxResponder ok([](const SeenBox&) { return IDOK; }, app.ProcessId());
    app.Command(cmPasteNewImage);
    // Command is sent, so the box has been answered and recorded before it returns.
    ASSERT_EQ(ok.seen().size(), 1u);
    EXPECT_EQ(ok.seen()[0].caption, "Sorry");
    EXPECT_EQ(ok.seen()[0].text, "There is no image on the clipboard, or it is in an incompatible format.");
    // A failed paste adds no document.
    EXPECT_EQ(app.Documents().size(), 2u);
}

TEST_F(StillroomProgram, SaveAsOverAnExistingFileAnsweredNoWritesNothing) {
    const std::wstring source = picture(L"source.png", 64, 48);
    const std::filesystem::path target = folder / L"keep.bmp";
    { std::ofstream(target, std::ios::binary) << "not a picture, and must stay so"; }
    Stillroom app({source});
    ASSERT_TRUE(app.Started());
    MessageBoxResponder no([](const SeenBox&) { return IDNO; }, app.ProcessId());
    // Posted, because the save dialog is modal and a sent command would not return until it
    // closed.
    app.Post(cmSaveAs);
    HWND dialog = app.WaitForDialog(15000);
    ASSERT_NE(dialog, nullptr);
    // the name box of the save dialog, whichever form it has
    // the edit box inside the dialog's file name box
    HWND nameBox = GetDlgItem(dialog, 0x47C);
    HWND combo = FindWindowExW(nameBox, nullptr, L"ComboBox", nullptr);
    HWND name = FindWindowExW(combo ? combo : nameBox, nullptr, L"Edit", nullptr);
    ASSERT_NE(name, nullptr);
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target.wstring().c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    // The replace question comes from the dialog's own handling, so it is awaited by polling.
    ASSERT_TRUE(waitFor("the question whether to replace the file", [&] { return !no.seen().empty(); }));
    // Lets the program finish after the No before the file is read.
    app.Settle();
    ASSERT_EQ(no.seen().size(), 1u);
    EXPECT_EQ(no.seen()[0].caption, "Save As");
    std::string expected = target.string() + " already exists.\nDo you want to replace it?";
    std::string shown = no.seen()[0].text;
    // Both texts use backslashes, so the comparison does not depend on which separator built or
    // showed the path.
    std::replace(shown.begin(), shown.end(), '/', '\\');
    std::replace(expected.begin(), expected.end(), '/', '\\');
    EXPECT_EQ(shown, expected);
    // The file must still hold exactly its original text.
    std::ifstream kept(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not a picture, and must stay so");
}

}  // namespace
