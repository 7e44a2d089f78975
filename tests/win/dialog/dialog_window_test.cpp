// The dialog window's own duties: event delivery and its guard, commands,
// timers, the pointer, hit testing, sizing with anchors, colours,
// tooltips, pictures, list views and deleting controls.
#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <string>

#include "control_kinds.h"
#include "control_operations.h"
#include "control_pictures.h"
#include "dialog_events.h"
#include "dialog_fixture.h"
#include "dialog_operations.h"
#include "dialog_state.h"
#include "filter_context.h"
#include "plugin_globals.h"

namespace vel::test {
namespace {

// The event code the handler treats as a click; the list view test below counts events carrying
// the same code.
constexpr int kClick = 3;

// Reads the value the dialog keeps for a control in the shared context; the list view test expects
// it to hold the selected row's index.
int value(int index) { return gContext.ctl[index]; }

// Counts events that match both the control and the code; each match adds 1, because the bool
// converts to 0 or 1.
int countOf(const std::vector<SeenEvent>& seen, int control, int code) {
    int n = 0;
    for (const SeenEvent& e : seen) n += e.control == control && e.code == code;
    return n;
}

// Gives the centre in screen coordinates, rounded down by integer division; for example, left 100
// and right 161 give x 130.
POINT centreOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Callback for EnumWindows: it stops the enumeration (FALSE) at the first tooltip window that has
// an owner and writes its handle through `found`. Tooltips with no owner are passed over.
BOOL CALLBACK findTooltip(HWND window, LPARAM found) {
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, TOOLTIPS_CLASSA) == 0 && GetWindow(window, GW_OWNER)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// Command ids 2050 and 2051 are the ones this test sends for controls 50 and 51. The handler acts
// only on the outer click of 50, so the nested events it raises cannot recurse into it.
TEST_F(DialogTest, EventsDuringAnEventAreDroppedUnlessRaisedOnPurpose) {
    gOnInit = [] {
        for (int i : {50, 51}) createControl(i, PushButton, "Button", 300, 10 + 20 * (i - 50), -1, -1, 0, 0, 0, 3);
        setControlAction(50, 0);
        setControlAction(51, 0);
    };
    std::vector<int> fieldsAfterTrigger;
    gOnControl = [&](int control, int code, int) {
        if (control != 50 || code != kClick) return 0;
        // A click arriving while this one is handled is dropped...
        SendMessageA(static_cast<HWND>(gContext.dialogWindow), WM_COMMAND, MAKEWPARAM(2051, BN_CLICKED), 0);
        // ...an event raised on purpose is delivered at once, and the fields come back.
        triggerEvent(400, NotifyUser, 9);
        triggerEvent(51, NotifyClick, 4);
        fieldsAfterTrigger = {gContext.eventControl, gContext.eventCode, gContext.eventKind};
        return 1;
    };
    ASSERT_TRUE(open());
    clearEvents();
    command(2050, BN_CLICKED);
    const std::vector<SeenEvent> seen = events();
    // Three events arrive: the click on 50, user event 400 and the triggered event on 51. The
    // nested WM_COMMAND for 51 is not among them.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].control, 400);
    EXPECT_EQ(seen[1].code, NotifyUser);
    // Control 400 was never created, so the user event reports kind 0.
    EXPECT_EQ(seen[1].kind, 0);
    EXPECT_EQ(seen[2].control, 51);
    EXPECT_EQ(seen[2].kind, PushButton);
    // After triggerEvent returns, the context's event fields again describe the outer click on 50
    // rather than the event that was triggered.
    EXPECT_EQ(fieldsAfterTrigger, (std::vector<int>{50, kClick, PushButton}));
    EXPECT_EQ(triggerEvent(400, NotifyClick, 0), 0);  // only user events go beyond 255

    // Commands without a control: menu and accelerator ids up to 255.
    clearEvents();
    // High word 1 marks an accelerator command. Id 100 produces an event, but id 300 lies above
    // the range and produces nothing, so exactly one event is seen.
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(100, 1), 0);
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(300, 1), 0);
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].control, 100);
    EXPECT_EQ(events()[0].code, NotifyCommand);
}

TEST_F(DialogTest, UserTimersRaiseTimerEvents) {
    ASSERT_TRUE(open());
    int started = 0, rejected = -1;
    onDialogThread([&] {
        // A nonzero result means the timer started. Id 10 is refused and returns 0.
        started = setUserTimer(2, 30, 1);
        rejected = setUserTimer(10, 30, 1);
    });
    EXPECT_NE(started, 0);
    EXPECT_EQ(rejected, 0);
    ASSERT_TRUE(waitFor("timer 2 to fire twice", [&] { return countOf(events(), 2, NotifyTimer) >= 2; }));
    // Stopped on the dialog thread, so no tick of it is in flight afterwards.
    onDialogThread([] { setUserTimer(2, 0, 0); });
    // Snapshot of timer 2's ticks taken after it was stopped; the check at the end of the test
    // compares against this number.
    const int fired = countOf(events(), 2, NotifyTimer);
    // A second timer of the same period ticking twice gives the stopped one
    // every chance to tick again.
    onDialogThread([] { setUserTimer(3, 30, 1); });
    ASSERT_TRUE(waitFor("timer 3 to fire twice", [&] { return countOf(events(), 3, NotifyTimer) >= 2; }));
    onDialogThread([] { setUserTimer(3, 0, 0); });
    // The count is unchanged while timer 3 ticked twice, so timer 2 really stopped.
    EXPECT_EQ(countOf(events(), 2, NotifyTimer), fired);
}

TEST_F(DialogTest, ThePointerEntersLeavesAndRestsOnControls) {
    gOnInit = [] {
        // Control 60 reports only entering and leaving; control 61 also reports the pointer
        // resting on it.
        createControl(60, PushButton, "Enter", 300, 10, 60, 20, 0, 0, PropertyEnterLeave, 3);
        createControl(61, PushButton, "Over", 300, 50, 60, 20, 0, 0, PropertyEnterLeave | PropertyMouseOver, 3);
    };
    ASSERT_TRUE(open());
    // The dialog follows the pointer only while it is the foreground window.
    onDialogThread([this] { SetForegroundWindow(dialog_); });
    ASSERT_TRUE(waitFor("the dialog to come to the foreground", [this] { return GetForegroundWindow() == dialog_; }));
    clearEvents();
    // The dialog looks at the pointer on its timer; each position is handed
    // to it once it has arrived, by firing that timer. The pointer is moved
    // from the dialog's thread: Wine then drops the X server's reports of
    // earlier positions that thread has yet to read, which would otherwise
    // move the pointer back for a moment.
    const auto pointTo = [this](POINT at) {
        // SetCursorPos and the read-back both run on the dialog thread, so the wait checks the
        // position as that thread sees it.
        onDialogThread([&] { SetCursorPos(at.x, at.y); });
        EXPECT_TRUE(waitFor("the pointer to arrive", [&] {
            POINT now{};
            onDialogThread([&] { GetCursorPos(&now); });
            return now.x == at.x && now.y == at.y;
        }));
        // Sends the pointer timer's message by hand, so each position is looked at exactly once
        // after it has arrived.
        onDialogThread([this] { SendMessageA(dialog_, WM_TIMER, TimerPointer, 0); });
    };
    // Path taken by the pointer: the centre of 60 (enter 60), the centre of 61 (leave 60, enter
    // 61), one pixel further over 61 (rests on it again), then near the dialog's bottom-right
    // corner (leave 61). That path gives 61 at least two mouse-over events.
    const POINT first = centreOf(control(60)), second = centreOf(control(61));
    pointTo(first);
    pointTo(second);
    pointTo({second.x + 1, second.y});
    RECT whole{};
    GetWindowRect(dialog_, &whole);
    // Four pixels inside the window's bottom-right corner, off both controls but still inside the
    // dialog.
    pointTo({whole.right - 4, whole.bottom - 4});
    const std::vector<SeenEvent> seen = events();
    EXPECT_EQ(countOf(seen, 60, NotifyMouseEnter), 1);
    EXPECT_EQ(countOf(seen, 60, NotifyMouseLeave), 1);
    EXPECT_EQ(countOf(seen, 61, NotifyMouseEnter), 1);
    EXPECT_EQ(countOf(seen, 61, NotifyMouseLeave), 1);
    EXPECT_GE(countOf(seen, 61, NotifyMouseOver), 2);
    EXPECT_EQ(countOf(seen, 60, NotifyMouseOver), 0);
}

TEST_F(DialogTest, RightClicksAskForContextMenus) {
    gOnInit = [] {
        createControl(62, PushButton, "Menu", 300, 10, 60, 20, 0, 0, PropertyContextMenu, 3);
        createControl(63, PushButton, "None", 300, 50, 60, 20, 0, 0, 0, 3);
    };
    ASSERT_TRUE(open());
    clearEvents();
    // A right click on free client space is reported under control 246.
    SendMessageA(dialog_, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(700, 260));  // a free spot
    for (int index : {62, 63}) {
        const POINT at = centreOf(control(index));
        // WM_CONTEXTMENU carries the control's window in wParam and screen coordinates in lParam.
        // Only 62 has PropertyContextMenu, so 63 raises nothing.
        SendMessageA(dialog_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control(index)), MAKELPARAM(at.x, at.y));
    }
    const std::vector<SeenEvent> seen = events();
    EXPECT_EQ(countOf(seen, 246, NotifyContextMenu), 1);
    EXPECT_EQ(countOf(seen, 62, NotifyContextMenu), 1);
    EXPECT_EQ(countOf(seen, 63, NotifyContextMenu), 0);
}

TEST_F(DialogTest, DragModesChangeWhereTheDialogCanBeHeld) {
    gOnInit = [] { createControl(64, StaticText, "Top strip", 300, 4, 100, 10, 0, 0, 0, 3); };
    ASSERT_TRUE(open());
    RECT window{}, client{};
    GetWindowRect(dialog_, &window);
    GetClientRect(dialog_, &client);
    POINT clientOrigin{0, 0};
    ClientToScreen(dialog_, &clientOrigin);
    // A point midway across the window and halfway between the window top and the client top,
    // which is inside the title bar.
    const LPARAM caption = MAKELPARAM((window.left + window.right) / 2, (window.top + clientOrigin.y) / 2);
    // 20 pixels in from the client's right edge and 3 below its top: the top strip. `low` uses the
    // same x, 30 pixels above the client bottom.
    const LPARAM high = MAKELPARAM(clientOrigin.x + client.right - 20, clientOrigin.y + 3);
    const LPARAM low = MAKELPARAM(clientOrigin.x + client.right - 20, clientOrigin.y + client.bottom - 30);
    struct Case {
        int mode;
        LPARAM at;
        LRESULT hit;
    } const cases[] = {
        {0, caption, HTCAPTION}, {2, caption, HTCLIENT}, {0, high, HTCLIENT},
        {64, high, HTCAPTION},   {64, low, HTCLIENT},
    };
    for (const Case& c : cases) {
        // Each mode is set on the dialog thread before its hit test is sent.
        onDialogThread([&] { setDialogDragMode(c.mode); });
        EXPECT_EQ(SendMessageA(dialog_, WM_NCHITTEST, 0, c.at), c.hit) << "mode " << c.mode;
    }
}

TEST_F(DialogTest, ResizingMovesAnchoredControlsAndKeepsLimits) {
    gOnInit = [] {
        // Control 70 is given no anchor, so the default applies; 71 gets anchor 1|4 and is
        // expected to keep its x.
        createControl(70, PushButton, "Right", 400, 150, 40, 14, 0, 0, 0, 3);  // anchored right by default
        createControl(71, PushButton, "Left", 300, 150, 40, 14, 0, 0, 0, 3);
        setControlAnchor(71, 1 | 4);
        setDialogSizeLimits(400, 150, 700, 300);
    };
    ASSERT_TRUE(open());
    waitForFirstPainting();  // from now on a resize counts
    MINMAXINFO limits{};
    SendMessageA(dialog_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    // The minimum tracking width comes out above 400, so the limits are not passed through as raw
    // pixels.
    EXPECT_GT(limits.ptMinTrackSize.x, 400);
    EXPECT_GT(limits.ptMaxTrackSize.x, limits.ptMinTrackSize.x);

    const UnitRect before = dialogClientUnits();
    RECT r{};
    GetWindowRect(dialog_, &r);
    clearEvents();
    // Widens the window by 120 pixels and keeps its height; SWP_NOMOVE keeps its position.
    SetWindowPos(dialog_, nullptr, 0, 0, r.right - r.left + 120, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    const UnitRect after = dialogClientUnits();
    ASSERT_GT(after.width, before.width);
    const ParameterBlock& block = *host.parameterBlock();
    // Moves by the client's growth in dialog units; for example, growth of 80 units takes control
    // 70 from x 400 to 480.
    EXPECT_EQ(block.controls[70].x, 400 + after.width - before.width);
    EXPECT_EQ(block.controls[71].x, 300);
    // The preview widens by the same growth from a width of 228.
    EXPECT_EQ(block.controls[kPreviewControl].width, 228 + after.width - before.width);
    // The size event carries the resize type in its control field, and it arrives exactly once.
    EXPECT_EQ(countOf(events(), SIZE_RESTORED, NotifySize), 1);
}

TEST_F(DialogTest, ColoursTooltipsAndPlaces) {
    gOnInit = [] {
        createControl(80, StaticText, "Coloured", 300, 10, -1, -1, 0, 0, 0, 3);
        setControlColor(80, RGB(10, 200, 30));
        setControlTextColor(80, RGB(200, 0, 0));
        createControl(81, ScrollBarWithEdit, "Tipped", 300, 30, -1, -1, 0, 0, 0, 3);
        setControlTooltip(81, "First", 0);
    };
    ASSERT_TRUE(open());
    HDC dc = CreateCompatibleDC(nullptr);
    // The dialog's colour handler fills the given memory DC with the control's background colour,
    // text colour and opaque mode.
    SendMessageA(dialog_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control(80)));
    EXPECT_EQ(GetBkColor(dc), RGB(10, 200, 30));
    EXPECT_EQ(GetTextColor(dc), RGB(200, 0, 0));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    DeleteDC(dc);

    HWND tooltip = nullptr;
    EnumWindows(findTooltip, reinterpret_cast<LPARAM>(&tooltip));
    ASSERT_TRUE(tooltip);
    // Three tools: the bar, its edit box and its label. Replacing the text keeps the count at
    // three, and empty text removes all three.
    EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 3);  // bar, edit box and label
    onDialogThread([] { setControlTooltip(81, "Second", 0); });
    EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 3);
    onDialogThread([] { setControlTooltip(81, "", 0); });
    EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 0);

    // Moving a control moves its edit box and label with it.
    RECT editBefore{}, editAfter{};
    GetWindowRect(editOf(81), &editBefore);
    // An argument of -1 leaves that field unchanged; only x moves, from 300 to 320.
    onDialogThread([] { setControlPosition(81, 320, -1, -1, -1); });
    GetWindowRect(editOf(81), &editAfter);
    EXPECT_GT(editAfter.left, editBefore.left);
    // Index 0 reads x and index 1 reads y; y stays at 30.
    EXPECT_EQ(getControlPosition(81, 0), 320);
    EXPECT_EQ(getControlPosition(81, 1), 30);
}

TEST_F(DialogTest, PicturesThatCannotBeLoadedSayWhy) {
    gOnInit = [] {
        createControl(90, BitmapKind, "", 300, 10, -1, -1, 0, 0, 0, 3);
        createControl(91, IconKind, "", 340, 10, -1, -1, 0, 0, 0, 3);
        createControl(92, BitmapKind, "", 300, 60, -1, -1, 0, 0, 0, 3);
    };
    ASSERT_TRUE(open());
    int results[3] = {};
    onDialogThread([&] {
        // Loading a missing file returns 0 and shows an error box through the responder.
        results[0] = setControlImage(90, "no-such-picture.bmp", 0);
        results[1] = setControlImage(91, "no-such-picture.ico", 0);
        results[2] = setControlImage(92, "TITLEOFF.BMP", 7);
    });
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
    // The successful load shows no box, so only the two failures are seen, and its option 7 is
    // stored in the parameter block.
    EXPECT_EQ(results[2], 1);
    const std::vector<SeenBox> seen = responder.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].caption, "Error");
    EXPECT_EQ(seen[0].text, "Could not load bitmap no-such-picture.bmp");
    EXPECT_EQ(seen[1].text, "Could not load icon no-such-picture.ico");
    EXPECT_TRUE(SendMessageA(control(92), STM_GETIMAGE, IMAGE_BITMAP, 0));
    EXPECT_EQ(host.parameterBlock()->controls[92].imageOption, 7);
}

TEST(Metafiles, DataIsCheckedBeforeItIsRead) {
    // A small enhanced metafile as a program would store it.
    HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    Rectangle(recorder, 0, 0, 10, 10);
    HENHMETAFILE made = CloseEnhMetaFile(recorder);
    // The first call, with a null buffer, returns the size in bytes; the second fills a buffer of
    // that size.
    std::vector<unsigned char> enhanced(GetEnhMetaFileBits(made, 0, nullptr));
    GetEnhMetaFileBits(made, UINT(enhanced.size()), enhanced.data());
    DeleteEnhMetaFile(made);

    std::vector<unsigned char> claimsTooMuch(120, 0);
    // The other 119 bytes stay zero, so the claimed size, 510 bytes, exceeds the 120 bytes
    // present.
    claimsTooMuch[6] = 0xFF;  // 255 words, more than the 120 bytes there are
    struct Case {
        const char* name;
        std::vector<unsigned char> data;
        bool resource;
        const char* error;
    } const cases[] = {
        {"enhanced", enhanced, false, ""},
        {"short file", std::vector<unsigned char>(50, 0), false, "Metafile is too short (50 bytes)"},
        {"short resource", std::vector<unsigned char>(99, 0), true, "KXMETAFILE resource is too short (99 bytes)"},
        {"size beyond the data", claimsTooMuch, false, "Metafile is too small (120 instead of 510)"},
    };
    for (const Case& c : cases) {
        std::string error;
        HENHMETAFILE metafile = metafileFromData(c.data.data(), c.data.size(), c.resource, error);
        EXPECT_EQ(error, c.error) << c.name;
        // A handle is expected exactly when no error text is expected.
        EXPECT_EQ(metafile != nullptr, c.error[0] == '\0') << c.name;
        if (metafile) DeleteEnhMetaFile(metafile);
    }
}

TEST_F(DialogTest, ListViewsReportTheSelectedItem) {
    // Items come from the newline-separated text, so the list has three rows.
    gOnInit = [] { createControl(95, ListView, "One\nTwo\nThree", 300, 10, 90, 40, WS_BORDER, 0, 0, 3); };
    ASSERT_TRUE(open());
    EXPECT_EQ(SendMessageA(control(95), LVM_GETITEMCOUNT, 0, 0), 3);
    clearEvents();
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    // Selecting row 2 ("Three") sets the control's value to 2 and raises one click-coded event.
    SendMessageA(control(95), LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(value(95), 2);
    EXPECT_EQ(countOf(events(), 95, kClick), 1);
    char text[32] = {};
    LVITEMA read{};
    read.iSubItem = 0;
    read.pszText = text;
    // The buffer limit is given in characters; sizeof equals that here because the buffer holds
    // chars.
    read.cchTextMax = sizeof text;
    SendMessageA(control(95), LVM_GETITEMTEXTA, 2, reinterpret_cast<LPARAM>(&read));
    EXPECT_STREQ(text, "Three");
}

TEST_F(DialogTest, DeletedControlsLeaveNoWindowsBehind) {
    gOnInit = [] {
        createControl(96, ScrollBarWithEdit, "Gone", 300, 10, -1, -1, 0, 0, 0, 3);
        createControl(97, ComboBox, "a\nb", 300, 40, -1, -1, CBS_DROPDOWNLIST, 0, 0, 3);
    };
    ASSERT_TRUE(open());
    char text[64] = {};
    int itemResult = 0;
    // Item index 1 is the second entry, "b"; the call returns 1 on success.
    onDialogThread([&] { itemResult = getControlItemText(97, 1, text, sizeof text); });
    EXPECT_EQ(itemResult, 1);
    EXPECT_STREQ(text, "b");
    // The window handles are taken before deletion, since the control lookups may no longer find
    // them afterwards.
    const HWND bar = control(96), edit = editOf(96), label = labelOf(96);
    int results[4] = {};
    onDialogThread([&] {
        results[0] = deleteControl(96);
        // Deleting the same control a second time returns 0, and asking for its kind afterwards
        // also returns 0.
        results[1] = deleteControl(96);
        results[2] = deleteControl(kProgressControl);
        results[3] = getControlKind(96);
    });
    EXPECT_EQ(results[0], 1);
    EXPECT_EQ(results[1], 0);
    EXPECT_EQ(results[2], 1);
    EXPECT_EQ(results[3], 0);
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_FALSE(IsWindow(label));
    // Dialog item 1040 either no longer exists or is no longer a window.
    EXPECT_FALSE(item(1040) != nullptr && IsWindow(item(1040)));
}

}  // namespace
}  // namespace vel::test
