// A document window in a real multiple-document frame under Wine: panning,
// arrow keys, the wheel, the undo menu state, fitting, and the close question.
#include "child_form.h"
#include "message_box_responder.h"
#include "window_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The one MDI client every test shares. It stays null until mdiClient first runs, and frameProc
// hands it to DefFrameProcW.
HWND gClient = nullptr;

// Each frame message goes to DefFrameProcW together with the client, the standard route by which
// an MDI frame lets the client handle child activation and sizing. Before the client exists,
// gClient is still null here.
LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefFrameProcW(window, gClient, message, wParam, lParam);
}

// One frame for the whole program, as the editor has.
HWND mdiClient() {
    // Later calls return the same client, so the class is registered once and every test's
    // document opens in the one frame.
    if (gClient) return gClient;
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = frameProc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"DocumentWindowTestFrame";
    RegisterClassExW(&c);
    HWND frame = CreateWindowExW(0, c.lpszClassName, L"frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                                 1000, 800, nullptr, nullptr, c.hInstance, nullptr);
    CLIENTCREATESTRUCT client{};
    // Document windows listed in a Window menu take command ids from 50000 on, so this base has to
    // stay clear of the frame's own command ids.
    client.idFirstChild = 50000;
    gClient = CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 990, 760, frame,
                              nullptr, c.hInstance, &client);
    return gClient;
}

// Each test gets a fresh document holding a 2000 x 1500 image, large enough to scroll in both
// directions. The form's callbacks write into the fields below for the test to read.
class DocumentWindow : public ::testing::Test {
protected:
    void SetUp() override {
        closed = false;
        saveAsCalls = 0;
        form = TChildForm::Create(mdiClient(), L"photo.png");
        ASSERT_NE(form, nullptr);
        window = form->Handle();
        form->OnUndoMenuChange = [this](TChildForm&, bool u, bool r) { menu = {u, r}; };
        form->OnClose = [this](TChildForm&) { closed = true; };
        form->OnZoomIn = [this](TChildForm&) { zooms.push_back(+1); };
        form->OnZoomOut = [this](TChildForm&) { zooms.push_back(-1); };
        form->OnSaveAs = [this](TChildForm&) {
            ++saveAsCalls;
            return saveSucceeds;
        };
        // The size is set and announced before ResetUndoBase, so the resized image counts as the
        // unchanged base: closing asks nothing and both undo entries start disabled.
        TBitmap32& image = form->ImgView().Bitmap();
        image.SetSize(2000, 1500);
        image.Changed();
        form->ResetUndoBase();
    }
    // Only destroys the window if it is still there, because a close case may already have removed
    // it.
    void TearDown() override {
        if (IsWindow(window)) DestroyWindow(window);
    }
    HWND view() { return form->ImgView().Handle(); }
    POINT scrolled() { return form->ImgView().ScrollPosition(); }
    // One recorded edit, a white pixel at (0,0) over the base's 0, which gives Undo exactly one
    // step.
    void change() {
        *form->ImgView().Bitmap().PixelPtr(0, 0) = 0xFFFFFFFF;
        form->RecordChange();
    }

    TChildForm* form = nullptr;
    HWND window = nullptr;
    // Starts as {true, true} so the first expectation can only pass if the form really reported
    // {false, false}.
    std::pair<bool, bool> menu{true, true};
    bool closed = false;
    std::vector<int> zooms;
    int saveAsCalls = 0;
    // Save As reports failure unless a close case sets this to true.
    bool saveSucceeds = false;
};

TEST_F(DocumentWindow, DraggingMovesTheImageWithTheMouse) {
    form->ImgView().Scroll(500, 400);
    const POINT before = scrolled();
    ASSERT_EQ(before.x, 500);
    // Two moves add up to 30 pixels to the right. The image follows the mouse, so the scroll
    // position drops from 500 to 470, and y stays put because the mouse's y never changes.
    SendMessageW(view(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    SendMessageW(view(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(115, 100));
    SendMessageW(view(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(130, 100));  // 30 to the right in all
    SendMessageW(view(), WM_LBUTTONUP, 0, MAKELPARAM(130, 100));
    EXPECT_EQ(scrolled().x, before.x - 30);
    EXPECT_EQ(scrolled().y, before.y);
    // a move without the button only changes the cursor
    SendMessageW(view(), WM_MOUSEMOVE, 0, MAKELPARAM(300, 300));
    EXPECT_EQ(scrolled().x, before.x - 30);
    EXPECT_EQ(form->ImgView().Cursor(), DragHandCursor());
}

TEST_F(DocumentWindow, ArrowKeysScrollBy25Or250WithCtrl) {
    // The 'A' row checks that other keys do not scroll.
    const struct {
        WPARAM key;
        bool ctrl;
        int dx, dy;
    } cases[] = {
        {VK_RIGHT, false, 25, 0}, {VK_RIGHT, true, 250, 0}, {VK_DOWN, false, 0, 25},
        {VK_DOWN, true, 0, 250},  {VK_LEFT, false, -25, 0}, {VK_UP, true, 0, -250},
        {'A', false, 0, 0},
    };
    for (const auto& c : cases) {
        // A large backward scroll stops at the origin, so every case starts from 600,500 whatever
        // the previous case left.
        form->ImgView().Scroll(-5000, -5000);
        form->ImgView().Scroll(600, 500);
        BYTE keys[256];
        GetKeyboardState(keys);
        // A WM_KEYDOWN sent directly does not press Ctrl, so the thread's keyboard state is set
        // instead. It is released afterwards so later cases see Ctrl up.
        keys[VK_CONTROL] = c.ctrl ? 0x80 : 0;
        SetKeyboardState(keys);
        SendMessageW(view(), WM_KEYDOWN, c.key, 1);
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
        // Example: VK_UP with Ctrl should leave y at 500 - 250 = 250.
        EXPECT_EQ(scrolled().x, 600 + c.dx) << c.key << (c.ctrl ? " with Ctrl" : "");
        EXPECT_EQ(scrolled().y, 500 + c.dy) << c.key << (c.ctrl ? " with Ctrl" : "");
    }
}

TEST_F(DocumentWindow, WheelRunsTheZoomCommands) {
    SendMessageW(view(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(10, 10));
    // The wheel delta travels in the high word of wParam as 16 bits, so the negative notch is cast
    // to WORD first.
    SendMessageW(view(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(10, 10));
    EXPECT_EQ(zooms, (std::vector<int>{+1, -1}));
}

TEST_F(DocumentWindow, UndoMenuFollowsTheStore) {
    // The fresh base has nothing to undo or redo, so this call must report {false, false}.
    form->UpdateUndoMenu();
    EXPECT_EQ(menu, std::make_pair(false, false));
    change();
    EXPECT_EQ(menu, std::make_pair(true, false));
    form->Undo();
    EXPECT_EQ(menu, std::make_pair(false, true));
    EXPECT_EQ(*form->ImgView().Bitmap().PixelPtr(0, 0), 0u) << "the view shows the base again";
    form->Redo();
    EXPECT_EQ(menu, std::make_pair(true, false));
    EXPECT_EQ(*form->ImgView().Bitmap().PixelPtr(0, 0), 0xFFFFFFFFu);
}

// asked is whether the Save changes box appeared, saveAsRun whether OnSaveAs was called, and
// stillOpen whether the window survived WM_CLOSE.
TEST_F(DocumentWindow, CloseAsksOnlyForAChangedImageAndKeepsItUnlessSavedOrDeclined) {
    const struct {
        const char* name;
        bool changed;
        int answer;
        bool saveSucceeds;
        bool asked, saveAsRun, stillOpen;
    } cases[] = {
        {"unchanged", false, IDYES, false, false, false, false},
        {"Cancel", true, IDCANCEL, false, true, false, true},
        {"No", true, IDNO, false, true, false, false},
        {"Yes, saved", true, IDYES, true, true, true, false},
        {"Yes, Save As cancelled or failed", true, IDYES, false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own fresh document, because an earlier case may have closed the
        // window or left it changed.
        TearDown();
        SetUp();
        if (c.changed) change();
        saveSucceeds = c.saveSucceeds;
        // Answers any message box shown during the close with the case's button and records the
        // box.
        vel::test::MessageBoxResponder responder(c.answer);
        SendMessageW(window, WM_CLOSE, 0, 0);
        const std::vector<vel::test::SeenBox> seen = responder.seen();
        if (c.asked) {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].caption, "Stillroom");
            EXPECT_EQ(seen[0].text, "Save changes to this photo?");
        } else {
            EXPECT_TRUE(seen.empty());
        }
        EXPECT_EQ(saveAsCalls, c.saveAsRun ? 1 : 0);
        EXPECT_EQ(IsWindow(window) != FALSE, c.stillOpen);
        // OnClose fires exactly when the window really goes, never when the close is kept back.
        EXPECT_EQ(closed, !c.stillOpen);
    }
}

// At scale 2 the 100 x 80 image needs 200 x 160, which fits the 1000 x 800 room uncut. The
// window's outer size then adds two borders, two frames and one scroll bar across, plus the
// caption down.
TEST_F(DocumentWindow, FitToImageSizesTheWindowToTheScaledImage) {
    TBitmap32& image = form->ImgView().Bitmap();
    image.SetSize(100, 80);
    image.Changed();
    form->ImgView().SetScaleMode(TScaleMode::Scale);
    form->ImgView().SetScale(2);
    FitToImage(form, 1000, 800, 100);
    const int fx = 2 * GetSystemMetrics(SM_CXBORDER) + 2 * GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXVSCROLL);
    const int fy = 2 * GetSystemMetrics(SM_CYBORDER) + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYHSCROLL) +
                   GetSystemMetrics(SM_CYCAPTION);
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, 200 + fx);
    EXPECT_EQ(r.bottom - r.top, 160 + fy);
}

// Fitting cases with room 1000 x 800 and a frame of 30 across and 40 down. Example: 101 x 81 at
// 0.5 gives 50.5 x 40.5, rounded up to 51 x 41, plus 30 and 40 gives 81 x 81.
TEST(WindowFit, ImagesLargerThanTheRoomAreCutToIt) {
    const struct {
        int w, h;
        double scale;
        TWindowExtent expected;
    } cases[] = {
        {100, 80, 2.0, {230, 200}},     // fits: frame + scaled image
        {3000, 1000, 0.25, {780, 290}}, // 750 x 250, rounded up
        {5000, 80, 1.0, {970, 120}},    // too wide: the room across
        {100, 5000, 1.0, {130, 660}},   // too high: the room down, less the main window's bars
        {101, 81, 0.5, {81, 81}},       // 50.5 and 40.5 round up
    };
    for (const auto& c : cases) {
        const TWindowExtent e = FitWindowExtent(c.w, c.h, c.scale, 1000, 800, 30, 40, 100);
        EXPECT_EQ(e.width, c.expected.width) << c.w << "x" << c.h << " at " << c.scale;
        EXPECT_EQ(e.height, c.expected.height) << c.w << "x" << c.h << " at " << c.scale;
    }
}

}  // namespace
