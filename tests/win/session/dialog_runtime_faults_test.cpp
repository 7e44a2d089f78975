// Small faults of the dialog runtime, one row each: every row opens the
// dialog of the test's own effect again in the same host, acts on the
// dialog's thread and checks what the windows and the records say.
#include <windows.h>

#include <functional>
#include <string>

#include "control_kinds.h"
#include "control_operations.h"
#include "dialog_events.h"
#include "dialog_fixture.h"
#include "dialog_operations.h"
#include "filter_context.h"
#include "plugin_globals.h"
#include "resource_ids.h"
#include "waiting.h"

namespace vel::test {
namespace {

// Maps the window's screen rectangle into the dialog's client coordinates, treating the RECT as
// two POINTs.
RECT clientRectOf(HWND dialog, HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int countOf(const std::vector<SeenEvent>& seen, int control, int code) {
    int n = 0;
    for (const SeenEvent& e : seen) n += e.control == control && e.code == code;
    return n;
}

using RuntimeFaults = DialogTest;

// Every row reopens the dialog in the same host, acts on its thread and checks on the test's
// thread, then cancels whatever is still open before the next row.
TEST_F(RuntimeFaults, EachRowBehavesAsTheOperationPromises) {
    struct Row {
        const char* name;
        // Runs on the dialog's thread while the dialog is open.
        std::function<void()> whileOpen;
        // Runs on the test's thread after that (the dialog still open unless
        // the row closed it).
        std::function<void()> check;
    };
    // -2 is none of the answers the rows expect, so a row whose action did not run fails its
    // check.
    int answer = -2;
    const Row rows[] = {
        {"two sheets that name each other are refused, not walked for ever",
         [&] {
             createControl(10, TabControl, "a\nb", 300, 10, 80, 40, 0, 0, 0, 3);
             createControl(11, TabControl, "c\nd", 300, 60, 80, 40, 0, 0, 0, 3);
             createControl(12, TabControl, "e\nf", 300, 110, 80, 40, 0, 0, 0, 3);
             // Sheets 11 under 10 and 12 under 11 are accepted, but 10 under 12 would close the
             // loop 10, 12, 11, 10, so that call answers 0 and shows no box.
             setControlSheet(11, 10, 0);
             setControlSheet(12, 11, 0);
             answer = setControlSheet(10, 12, 0);
         },
         [&] {
             EXPECT_EQ(answer, 0);
             EXPECT_TRUE(responder.seen().empty());
         }},
        {"a style added to a hidden or disabled control keeps it hidden or disabled",
         [&] {
             // The last argument is the state the checks read back: 0 is hidden, as for 20 and
             // 22's parts, and 1 is shown but disabled, as for 21.
             createControl(20, PushButton, "hidden", 300, 10, 60, 14, 0, 0, 0, 0);
             createControl(21, PushButton, "disabled", 300, 30, 60, 14, 0, 0, 0, 1);
             createControl(22, TrackbarWithEdit, "", 300, 50, 80, 14, 0, 0, 0, 0);
             addControlStyle(20, BS_FLAT);
             addControlStyle(21, BS_FLAT);
             // Part 1 is the edit and part 0 the label, as editOf and labelOf read them; neither
             // style change may show them.
             addPartStyle(22, 1, ES_RIGHT);
             removePartStyle(22, 0, SS_NOTIFY);
         },
         [&] {
             EXPECT_FALSE(IsWindowVisible(control(20)));
             EXPECT_TRUE(GetWindowLongA(control(20), GWL_STYLE) & BS_FLAT);
             EXPECT_TRUE(IsWindowVisible(control(21)));
             EXPECT_FALSE(IsWindowEnabled(control(21)));
             EXPECT_FALSE(IsWindowVisible(editOf(22)));
             EXPECT_TRUE(GetWindowLongA(editOf(22), GWL_STYLE) & ES_RIGHT);
             EXPECT_FALSE(IsWindowVisible(labelOf(22)));
         }},
        {"the zoom row is placed as the template orders it: +, readout, -",
         [&] {
             // Read before the row is shown and moved, so the position comes from the template's
             // "+" button.
             answer = getControlPosition(kZoomControl, 0);
             setControlState(kZoomControl, 3);
             setControlPosition(kZoomControl, 20, 150, -1, -1);
         },
         [&] {
             EXPECT_NEAR(answer, 91, 1) << "recorded from the \"+\" button's place";
             const RECT plus = clientRectOf(dialog_, item(VEL_ITEM_ZOOM_IN));
             const RECT readout = clientRectOf(dialog_, item(VEL_ITEM_ZOOM_READOUT));
             const RECT minus = clientRectOf(dialog_, item(VEL_ITEM_ZOOM_OUT));
             EXPECT_LT(plus.left, readout.left);
             EXPECT_LT(readout.left, minus.left);
             EXPECT_EQ(windowText(item(VEL_ITEM_ZOOM_IN)), "+");
         }},
        {"control 251's state is the drawn preview's, not the hidden static's",
         [&] {
             setControlState(kPreviewControl, 0);
             host.clearDisplays();
             // RDW_UPDATENOW paints before returning, and this runs on the dialog's thread, so the
             // count read next covers this paint of the hidden preview.
             RedrawWindow(dialog_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
             answer = int(host.displays().size());
             // Shown again, so the check can wait for the redraw.
             setControlState(kPreviewControl, 3);
         },
         [&] {
             EXPECT_EQ(answer, 0) << "a hidden preview is not drawn";
             EXPECT_FALSE(IsWindowVisible(item(VEL_ITEM_PREVIEW)));
             EXPECT_TRUE(waitFor("the shown preview drawn again", [&] { return !host.displays().empty(); }));
         }},
        {"a press and release over a preview that cannot pan reach the handlers, the release even inside a handler",
         [&] {
             clearEvents();
             // The release is sent from within the press's notification, so it arrives while the
             // press is still being handled.
             gOnControl = [&](int control, int code, int) {
                 if (control == kPreviewControl && code == NotifyPreviewLeftDown) {
                     const RECT pane = clientRectOf(dialog_, item(VEL_ITEM_PREVIEW));
                     SendMessageA(dialog_, WM_LBUTTONUP, 0,
                                  MAKELPARAM((pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2));
                 }
                 return 0;
             };
             const RECT pane = clientRectOf(dialog_, item(VEL_ITEM_PREVIEW));
             SendMessageA(dialog_, WM_LBUTTONDOWN, MK_LBUTTON,
                          MAKELPARAM((pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2));
             // Reset so that later rows' presses send no releases.
             gOnControl = nullptr;
         },
         [&] {
             const std::vector<SeenEvent> seen = events();
             EXPECT_EQ(countOf(seen, kPreviewControl, NotifyPreviewLeftDown), 1);
             EXPECT_EQ(countOf(seen, kPreviewControl, NotifyPreviewLeftUp), 1);
         }},
        {"a close posted while the handlers pump messages ends the dialog",
         [&] {
             // The close is only queued: pumpMessages dispatches it, the check expects it to
             // answer 0, and the window goes afterwards.
             PostMessageA(dialog_, WM_CLOSE, 0, 0);
             answer = pumpMessages();
         },
         [&] {
             EXPECT_EQ(answer, 0);
             EXPECT_TRUE(waitFor("the closed dialog's window to go", [&] { return !IsWindow(dialog_); }));
         }},
    };
    host.resizeImage(64, 48);  // smaller than the pane: nothing to pan
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        responder.clear();
        answer = -2;
        ASSERT_TRUE(open());
        onDialogThread([&] { row.whileOpen(); });
        row.check();
        // The close row has already ended the dialog, hence the IsWindow test.
        if (IsWindow(dialog_)) PostMessageA(dialog_, WM_COMMAND, IDCANCEL, 0);
        waitForEnd();
    }
}

// What the record answers while no dialog is open.
TEST_F(RuntimeFaults, ClosedDialogAnswersFromTheRecord) {
    gOnInit = [] { createControl(30, ComboBox, "first\nsecond\nthird", 300, 10, 60, 60, 0, 0, 0, 3); };
    ASSERT_TRUE(open());
    int openLimit = 0;
    onDialogThread([&] {
        // Set while open, the limits are converted exactly for the open dialog's font; the result
        // is kept to compare with the closed and reopened cases below.
        setDialogSizeLimits(300, 150, 0, 0);
        openLimit = gParams->dialog.minTrackWidth;
    });
    PostMessageA(dialog_, WM_COMMAND, IDOK, 0);
    waitForEnd();

    char text[32] = "";
    // Read from the record after the dialog closed: index 1 of the three items is "second", and
    // index 3 is past the end, answering 0.
    EXPECT_EQ(getControlItemText(30, 1, text, sizeof text), 1);
    EXPECT_STREQ(text, "second");
    EXPECT_EQ(getControlItemText(30, 3, text, sizeof text), 0);

    gContext.ctl[200] = 7;  // left over in the mirror; slot 200 is free
    // No control holds slot 200, so its value reads -1 despite the mirror; slot 30 answers the
    // mirror's value.
    EXPECT_EQ(getControlValue(200), -1);
    EXPECT_EQ(getControlValue(30), gContext.ctl[30]);

    // Dialog units set while closed are window pixels at once (estimated
    // for the closed dialog's font) and exact from the next opening on.
    setDialogSizeLimits(300, 150, 0, 0);
    // Dialog units come out larger in pixels, within a quarter of the exact value measured while
    // open.
    EXPECT_GT(gParams->dialog.minTrackWidth, 300);
    EXPECT_NEAR(gParams->dialog.minTrackWidth, openLimit, openLimit / 4);
    ASSERT_TRUE(open());
    int reopenedLimit = 0;
    onDialogThread([&] { reopenedLimit = gParams->dialog.minTrackWidth; });
    // The next opening recomputes the limit to the exact value.
    EXPECT_EQ(reopenedLimit, openLimit);
}

}  // namespace
}  // namespace vel::test
