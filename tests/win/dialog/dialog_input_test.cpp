// Input that takes time or modifier keys: thumb drags, the wheel, Shift on
// tabs; the painted background; and handlers that fail inside an event.
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <stdexcept>

#include "control_kinds.h"
#include "control_operations.h"
#include "dialog_fixture.h"
#include "dialog_geometry.h"
#include "dialog_operations.h"
#include "filter_context.h"
#include "plugin_globals.h"
#include "preview_pane.h"

namespace vel::test {
namespace {

// Event codes matched against SeenEvent::code. kPageReset is the code the tab control reports when
// a Shift-click resets its selected page.
constexpr int kClick = 3;
constexpr int kValueChange = 20;
constexpr int kPageReset = 37;

// The value as the filter context's control array holds it, read directly from the test thread.
int value(int index) { return gContext.ctl[index]; }

int countOf(const std::vector<SeenEvent>& seen, int code) {
    int n = 0;
    for (const SeenEvent& e : seen) n += e.code == code;
    return n;
}

class DialogInput : public DialogTest {
protected:
    // Firing the delays right after opening uses up the first preview, so refresh counts taken
    // later start from a quiet dialog.
    HWND openSettled() {
        HWND d = open();
        if (d) settle();  // the first preview
        return d;
    }
    // Moves the trackbar's thumb first, then sends the dialog the WM_HSCROLL the trackbar would
    // send its parent. In these tests TB_THUMBTRACK stands for a move during a drag and
    // TB_THUMBPOSITION for the release.
    void drag(int index, int position, WORD code) {
        SendMessageA(control(index), TBM_SETPOS, TRUE, position);
        SendMessageA(dialog_, WM_HSCROLL, MAKEWPARAM(code, position),
                     reinterpret_cast<LPARAM>(control(index)));
    }
};

TEST_F(DialogInput, ThumbDragsRefreshAfterReleaseOrWithShiftAfterEachMove) {
    gOnInit = [] {
        createControl(4, TrackbarWithEdit, "Drag", 60, 10, -1, -1, 0, 0, 0, 3);
        setControlRange(4, 0, 100);
        createControl(5, TrackbarWithEdit, "Live", 60, 40, -1, -1, 0, 0, PropertyContinuousDrag, 3);
        setControlRange(5, 0, 100);
    };
    ASSERT_TRUE(openSettled());

    // refreshesWhileMoving counts preview refreshes over the three moves. Shift inverts each
    // control's behaviour: a plain trackbar refreshes on every move only with Shift, and a
    // continuous one only without it.
    struct Case {
        const char* name;
        int index;
        bool shift;
        int refreshesWhileMoving;
    } const cases[] = {
        {"plain drag", 4, false, 0},
        {"drag with Shift", 4, true, 3},
        {"continuous control", 5, false, 3},
        {"continuous control with Shift", 5, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearEvents();
        const int before = previewRefreshCount();
        {
            // A null pointer holds no key for the cases without Shift. The scope ends before the
            // release, so Shift is up again when TB_THUMBPOSITION arrives.
            std::unique_ptr<HeldKey> shift(c.shift ? new HeldKey(*this, VK_SHIFT) : nullptr);
            for (int position : {10, 20, 30}) {
                drag(c.index, position, TB_THUMBTRACK);
                // Firing whatever delay the move armed means a refresh that would come later on a
                // timer is counted here as well.
                settle();
            }
        }
        EXPECT_EQ(value(c.index), 30);
        // Every move reports a value change, whether or not it refreshes the preview.
        EXPECT_EQ(countOf(eventsOf(c.index), kValueChange), 3);
        EXPECT_EQ(previewRefreshCount() - before, c.refreshesWhileMoving);
        drag(c.index, 30, TB_THUMBPOSITION);
        settle();
        // The release adds exactly one refresh in all four cases.
        EXPECT_EQ(previewRefreshCount() - before, c.refreshesWhileMoving + 1);
        // This return to 0 also refreshes, but before is taken afresh at the start of the next
        // case, so that refresh is not counted.
        drag(c.index, 0, TB_THUMBPOSITION);  // back for the next case
        settle();
    }
}

TEST_F(DialogInput, TwoWheelNotchesInHalfASecondRefreshOnce) {
    gOnInit = [] {
        createControl(6, ScrollBarWithEdit, "Wheel", 60, 10, -1, -1, 0, 0, 0, 3);
        setControlValue(6, 100);
    };
    ASSERT_TRUE(openSettled());
    focus(control(6));
    const int before = previewRefreshCount();
    // Both notches on the dialog thread, so the wheel's delay cannot run
    // out between them however slow the machine is.
    int refreshedAtOnce = -1;
    onDialogThread([&] {
        // A negative delta is a notch towards the user. Each notch raises the value by a page, so
        // 100 becomes 110 and then 120.
        SendMessageA(dialog_, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
        SendMessageA(dialog_, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
        // Read still inside the dialog thread, before the wheel's timer can have run, so 0 proves
        // the refresh is deferred.
        refreshedAtOnce = previewRefreshCount() - before;
    });
    EXPECT_EQ(value(6), 120);  // towards the user: up by a page each
    EXPECT_EQ(refreshedAtOnce, 0);
    settle();  // the delay runs out
    EXPECT_EQ(previewRefreshCount(), before + 1);
    // One notch away from the user lowers the value by a page, from 120 to 110.
    SendMessageA(dialog_, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(value(6), 110);
}

TEST_F(DialogInput, ShiftClickOnTheSelectedTabResetsWhatTheUserCanChangeOnItsPage) {
    gOnInit = [] {
        createControl(10, TabControl, "One\nTwo", 10, 10, 200, 120, 0, 0, 0, 3);
        struct Member {
            int index, kind, page, state;
            const char* text;
            DWORD style;
        } const members[] = {
            {11, ScrollBarWithEdit, 0, 3, "Shown", 0},
            {12, ScrollBarWithEdit, 0, 1, "Disabled", 0},
            {13, CheckBox, 0, 3, "Check", BS_AUTOCHECKBOX},
            {14, ScrollBarWithEdit, 1, 3, "Other page", 0},
            {15, ScrollBarWithEdit, 0, 2, "Hidden", 0},
        };
        for (const Member& m : members) {
            // Members are stacked 15 units apart, from y 30 for index 11 to y 90 for index 15.
            createControl(m.index, m.kind, m.text, 70, 30 + 15 * (m.index - 11), -1, -1, m.style, 0, 0, m.state);
            setControlSheet(m.index, 10, m.page);
            // Defaults of 1 and 7 are set against values of 0 and 50, so any reset shows up as a
            // changed value.
            setControlDefault(m.index, m.kind == CheckBox ? 1 : 7);
            setControlValue(m.index, m.kind == CheckBox ? 0 : 50);
        }
    };
    ASSERT_TRUE(openSettled());
    // Page 0 is selected at opening. Member 14 on page 1 is therefore hidden and disabled, and
    // member 12 is disabled by its state of 1.
    EXPECT_TRUE(IsWindowVisible(control(11)));
    EXPECT_FALSE(IsWindowVisible(control(14)));
    EXPECT_FALSE(IsWindowEnabled(control(14)));
    EXPECT_FALSE(IsWindowEnabled(control(12)));

    RECT tab{};
    SendMessageA(control(10), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
    // The centre of tab 0 in the tab control's client coordinates, which is the form
    // WM_LBUTTONDOWN's lParam takes.
    const LPARAM at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    clearEvents();
    const int before = previewRefreshCount();
    {
        // HeldKey makes the dialog read Shift as held. The mouse messages also carry MK_SHIFT in
        // their key flags.
        HeldKey shift(*this, VK_SHIFT);
        SendMessageA(control(10), WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at);
        SendMessageA(control(10), WM_LBUTTONUP, MK_SHIFT, at);
    }
    // Only 11 and 13, shown and enabled on the selected page, return to their defaults. Disabled
    // 12, 14 on the other page and 15 (state 2) all keep 50. The check box's reset is reported as
    // one click, and the whole reset gives a single refresh.
    EXPECT_EQ(value(11), 7);
    EXPECT_EQ(value(13), 1);
    EXPECT_EQ(value(12), 50);
    EXPECT_EQ(value(14), 50);
    EXPECT_EQ(value(15), 50);
    EXPECT_EQ(countOf(eventsOf(13), kClick), 1);
    EXPECT_EQ(countOf(eventsOf(10), kPageReset), 1);
    EXPECT_EQ(previewRefreshCount(), before + 1);

    // Without Shift a click on the other tab switches pages and resets nothing.
    SendMessageA(control(10), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
    const LPARAM other = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    clearEvents();
    SendMessageA(control(10), WM_LBUTTONDOWN, MK_LBUTTON, other);
    SendMessageA(control(10), WM_LBUTTONUP, 0, other);
    // The tab control's value is the index of the selected page.
    EXPECT_EQ(value(10), 1);
    EXPECT_TRUE(IsWindowVisible(control(14)));
    EXPECT_FALSE(IsWindowVisible(control(11)));
    EXPECT_FALSE(IsWindowVisible(editOf(11)));
    EXPECT_EQ(value(14), 50);
    EXPECT_EQ(countOf(eventsOf(10), kClick), 1);
}

TEST_F(DialogInput, AGradientPaintsSixtyFourBands) {
    ASSERT_TRUE(open());
    RECT client{};
    GetClientRect(dialog_, &client);
    // A screen-compatible bitmap the size of the client area. WM_ERASEBKGND with this device as
    // wParam makes the dialog paint its background into the bitmap, where the pixels can be read
    // back.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(memory, bitmap);

    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        // Direction 0 varies along the height, so samples are taken at x 2. Direction 1 varies
        // along the width, so samples are taken at y 2.
        onDialogThread([direction] { setDialogGradient(RGB(0, 0, 0), RGB(255, 255, 255), direction); });
        SendMessageA(dialog_, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0);
        const int extent = direction == 0 ? client.bottom : client.right;
        for (int band = 0; band < kGradientBands; ++band) {
            // The midpoint of each band comes from the same gradientBandStart the painting uses,
            // so rounding at band edges cannot move a sample into the wrong band.
            const int middle = (gradientBandStart(band, extent) + gradientBandStart(band + 1, extent)) / 2;
            const COLORREF seen = direction == 0 ? GetPixel(memory, 2, middle) : GetPixel(memory, middle, 2);
            ASSERT_EQ(seen, COLORREF(gradientBandColor(0, 0xFFFFFF, band))) << "band " << band;
        }
        const int last = extent - 1;
        // The first row or column is exactly black and the last is exactly white.
        EXPECT_EQ(direction == 0 ? GetPixel(memory, 2, 0) : GetPixel(memory, 0, 2), RGB(0, 0, 0));
        EXPECT_EQ(direction == 0 ? GetPixel(memory, 2, last) : GetPixel(memory, last, 2), RGB(255, 255, 255));
    }
    // One colour fills the whole client area.
    onDialogThread([] { setDialogColor(RGB(10, 20, 30)); });
    SendMessageA(dialog_, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0);
    EXPECT_EQ(GetPixel(memory, client.right / 2, client.bottom - 1), RGB(10, 20, 30));

    // The original bitmap goes back into the memory device before the bitmap is deleted, since a
    // selected bitmap cannot be freed.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

TEST_F(DialogInput, AHandlerThatFailsLeavesTheDialogUsable) {
    gOnInit = [] {
        createControl(40, PushButton, "Fault", 300, 10, -1, -1, 0, 0, 0, 3);
        createControl(41, PushButton, "Throw", 300, 30, -1, -1, 0, 0, 0, 3);
        createControl(42, PushButton, "Fine", 300, 50, -1, -1, 0, 0, 0, 3);
        for (int i = 40; i <= 42; ++i) setControlAction(i, 0);
    };
    gOnControl = [](int control, int code, int) {
        if (code != kClick) return 0;
        // Control 40 writes through a null pointer and control 41 throws. Each is expected to end
        // in one message box with the caption and text listed in cases, after which the dialog
        // keeps answering.
        if (control == 40) *static_cast<volatile int*>(nullptr) = 1;
        if (control == 41) throw std::runtime_error("handler failed");
        return 0;
    };
    ASSERT_TRUE(open());
    struct Case {
        int index;
        const char* caption;
        const char* text;
    } const cases[] = {
        {40, "Error Message", "Memory access violation!\n\n"},
        {41, "Error", "Sorry, a framework error occured."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        responder.clear();
        clearEvents();
        // command sends rather than posts, so it returns only after the click and its failure are
        // handled, and the box is already recorded when seen is read.
        command(2000 + c.index, BN_CLICKED);
        const std::vector<SeenBox> seen = responder.seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].caption, c.caption);
        EXPECT_EQ(seen[0].text, c.text);
        // Still there, still answering.
        ASSERT_TRUE(IsWindow(dialog_));
        // 2042 is control 42's item id. Its click must still reach the handler after the failure.
        command(2042, BN_CLICKED);
        EXPECT_EQ(countOf(eventsOf(42), kClick), 1);
    }
    PostMessageA(dialog_, WM_COMMAND, IDOK, 0);
    waitForEnd();
    // After the second case only its own box remains in the responder, and closing with OK adds
    // none.
    EXPECT_EQ(responder.seen().size(), 1u);
}

}  // namespace
}  // namespace vel::test
