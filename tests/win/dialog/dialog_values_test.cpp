// The control table in the real dialog: values per kind, companion edit
// boxes, labels, radio groups, lists, ranges, and records that outlive the
// dialog's windows.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "control_kinds.h"
#include "control_operations.h"
#include "dialog_fixture.h"
#include "dialog_operations.h"
#include "filter_context.h"
#include "plugin_globals.h"
#include "preview_pane.h"
#include "script_parameters.h"

namespace vel::test {
namespace {

// Event codes matched against SeenEvent::code. A change event carries the value before the change.
constexpr int kValueChange = 20;
constexpr int kClick = 3;
constexpr int kDoubleClick = 4;

// Reads the filter context's mirror. The host's record is checked separately through
// parameterBlock().
int value(int index) { return gContext.ctl[index]; }

// True when any event has both the given code and the given value.
bool hasEvent(const std::vector<SeenEvent>& seen, int code, int eventValue) {
    for (const SeenEvent& e : seen)
        if (e.code == code && e.value == eventValue) return true;
    return false;
}

// Select all, then a backspace character, as a user's keystroke would do. The edit box then
// reports the emptying through its own notification.
void clearEdit(HWND edit) {
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_CHAR, VK_BACK, 1);
}

TEST_F(DialogTest, CompanionEditBoxesShowAndReadTheirNumbers) {
    gOnInit = [] {
        createControl(1, ScrollBarWithEdit, "Radius", 60, 10, -1, -1, 0, 0, 0, 3);
        setControlRange(1, 5, 50);
        setControlValue(1, 20);
        createControl(2, ScrollBarWithEdit, "Amount", 60, 30, -1, -1, 0, 0, 0, 3);
        setControlRange(2, -100, 100);
        // With divisor 10 the stored 25 shows as 2.5. Control 3, with divisor 1000, shows its 25
        // as 0.025.
        setControlDivisor(2, 10);
        setControlValue(2, 25);
        createControl(3, TrackbarWithEdit, "Fine", 60, 50, -1, -1, 0, 0, 0, 3);
        setControlDivisor(3, 1000);
        setControlValue(3, 25);
    };
    ASSERT_TRUE(open());
    settle();  // past the first preview
    EXPECT_EQ(windowText(editOf(1)), "20");
    EXPECT_EQ(windowText(editOf(2)), "2.5");
    EXPECT_EQ(windowText(editOf(3)), "0.025");
    EXPECT_EQ(windowText(labelOf(1)), "Radius");

    // Emptied: the minimum, reported as a change from the value before.
    focus(editOf(1));
    clearEvents();
    clearEdit(editOf(1));
    // An empty box reads as the range minimum, 5, and the change event carries the earlier 20.
    EXPECT_EQ(value(1), 5);
    EXPECT_TRUE(hasEvent(eventsOf(1), kValueChange, 20));

    // Letters with a divisor: no number at the start reads as 0.
    focus(editOf(2));
    clearEdit(editOf(2));
    type(editOf(2), "abc");
    // "abc" has no number at its start, so the value becomes 0.
    EXPECT_EQ(value(2), 0);
    type(editOf(2), "\b\b\b-3.25");
    // Three backspaces remove abc. Then -3.25 times divisor 10 gives -32.5, which is stored as
    // -33.
    EXPECT_EQ(value(2), -33);

    // Enter commits at once: the preview runs without waiting for the timer.
    focus(editOf(1));
    clearEdit(editOf(1));
    type(editOf(1), "33");
    const int before = previewRefreshCount();
    // Enter is typed as a carriage-return character into the box itself.
    type(editOf(1), "\r");
    EXPECT_EQ(value(1), 33);
    EXPECT_EQ(previewRefreshCount(), before + 1);
    EXPECT_EQ(windowText(editOf(1)), "33");

    // Leaving the box shows the value as the control holds it.
    type(editOf(1), "9");  // 339, beyond the maximum
    focus(control(1));
    // On leaving the box, 339 is limited to the maximum of 50, and the box is rewritten with it.
    EXPECT_EQ(value(1), 50);
    EXPECT_EQ(windowText(editOf(1)), "50");
}

TEST_F(DialogTest, ValuesFollowTheirKind) {
    gOnInit = [] {
        // A, B and C form one automatic radio group starting at A's WS_GROUP, and combo 30's
        // WS_GROUP closes it.
        createControl(20, RadioButton, "A", 10, 10, -1, -1, BS_AUTORADIOBUTTON | WS_GROUP, 0, 0, 3);
        createControl(21, RadioButton, "B", 10, 20, -1, -1, BS_AUTORADIOBUTTON, 0, 0, 3);
        createControl(22, RadioButton, "C", 10, 30, -1, -1, BS_AUTORADIOBUTTON, 0, 0, 3);
        setControlValue(20, 1);
        // The next group starts here, as in any dialog.
        createControl(30, ComboBox, "one\ntwo\nthree", 150, 10, -1, -1, CBS_DROPDOWNLIST | WS_GROUP, 0, 0, 3);
        createControl(31, ScrollBarWithEdit, "Inverted", 150, 50, -1, -1, 0, 0, 0, 3);
        // A minimum above the maximum makes the range inverted.
        setControlRange(31, 100, 0);
        createControl(32, ScrollBarWithEdit, "Byte", 150, 70, -1, -1, 0, 0, 0, 3);
        createControl(33, CheckBox, "Check", 150, 90, -1, -1, BS_AUTO3STATE, 0, 0, 3);
    };
    ASSERT_TRUE(open());

    // A click on C: the automatic group clears A in the record and the mirror.
    SendMessageA(control(22), BM_CLICK, 0, 0);
    EXPECT_EQ(value(22), 1);
    EXPECT_EQ(value(20), 0);
    // The record in the host's parameter block agrees with the mirror, and the button's check
    // state agrees with both.
    EXPECT_EQ(host.parameterBlock()->controls[20].value, 0);
    EXPECT_EQ(SendMessageA(control(20), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(hasEvent(eventsOf(22), kClick, 0));

    struct Case {
        int index, set, stored;
    } const cases[] = {{30, 1, 1}, {30, 3, -1}, {30, 7, -1}, {31, 30, 30}, {31, 130, 100},
                       {32, 300, 255}, {32, -1, 0}, {33, 6, 2}};
    for (const Case& c : cases) {
        // Run on the dialog thread because the setter also updates the control's window.
        onDialogThread([&] { setControlValue(c.index, c.set); });
        EXPECT_EQ(value(c.index), c.stored) << c.index << " <- " << c.set;
        EXPECT_EQ(host.parameterBlock()->controls[c.index].value, c.stored) << c.index;
    }
    EXPECT_EQ(SendMessageA(control(30), CB_GETCURSEL, 0, 0), -1);
    onDialogThread([] { setControlValue(32, 300); });
    EXPECT_EQ(windowText(editOf(32)), "255");
    EXPECT_EQ(SendMessageA(control(33), BM_GETCHECK, 0, 0), BST_INDETERMINATE);

    // The inverted range puts the thumb at the mirrored place, steps negative.
    onDialogThread([] { setControlValue(31, 30); });
    // The thumb sits at the mirrored place: 100 - 30 = 70.
    EXPECT_EQ(GetScrollPos(control(31), SB_CTL), 70);
    EXPECT_EQ(host.parameterBlock()->controls[31].lineSize, -1);
    EXPECT_EQ(host.parameterBlock()->controls[31].pageSize, -10);
    // A line step to the right moves the thumb right: the value falls.
    SendMessageA(dialog_, WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(control(31)));
    // SB_LINEDOWN moves the thumb from 70 to 71, and the negative line step takes the value from
    // 30 to 29.
    EXPECT_EQ(value(31), 29);
    EXPECT_EQ(GetScrollPos(control(31), SB_CTL), 71);
}

TEST_F(DialogTest, UserChangesToListsAndTextsReachTheHandlers) {
    gOnInit = [] {
        createControl(40, ComboBox, "a\nb\nc", 60, 10, -1, -1, CBS_DROPDOWNLIST, 0, 0, 3);
        createControl(41, EditBox, "", 60, 40, -1, -1, WS_BORDER | ES_AUTOHSCROLL, 0, 0, 3);
        createControl(42, ListBar, "First\nSecond", 60, 60, 90, 12, 0, 0, 0, 3);
        setControlValue(42, 0);
        createControl(43, StaticText, "On the first", 60, 80, -1, -1, 0, 0, 0, 3);
        setControlSheet(43, 42, 0);
        createControl(44, StaticText, "On the second", 60, 90, -1, -1, 0, 0, 0, 3);
        setControlSheet(44, 42, 1);
    };
    ASSERT_TRUE(open());
    EXPECT_TRUE(IsWindowVisible(control(43)));
    EXPECT_FALSE(IsWindowVisible(control(44)));
    clearEvents();

    // CB_SETCURSEL raises no notification of its own, so the CBN_SELENDOK is sent as the combo box
    // would send it.
    SendMessageA(control(40), CB_SETCURSEL, 2, 0);
    command(2040, CBN_SELENDOK);
    SetWindowTextA(control(41), "hello");  // the edit box tells the dialog itself
    SendMessageA(control(42), LB_SETCURSEL, 1, 0);
    command(2042, LBN_SELCHANGE);

    EXPECT_EQ(value(40), 2);
    EXPECT_TRUE(hasEvent(eventsOf(40), kClick, -1));
    EXPECT_STREQ(host.parameterBlock()->controls[41].text, "hello");
    // The combo box's click carries -1, and the edit box's change carries 5 for "hello".
    EXPECT_TRUE(hasEvent(eventsOf(41), kValueChange, 5));
    // List bar 42 now shows page 1, which hides control 43 and shows control 44.
    EXPECT_EQ(value(42), 1);
    EXPECT_TRUE(hasEvent(eventsOf(42), kClick, 0));
    EXPECT_FALSE(IsWindowVisible(control(43)));
    EXPECT_TRUE(IsWindowVisible(control(44)));
}

TEST_F(DialogTest, LabelDoubleClickRestoresTheDefault) {
    struct Case {
        const char* name;
        int start;
        std::vector<int> codes;
    } const cases[] = {
        {"already at the default", 40, {kDoubleClick}},
        {"elsewhere", 10, {kValueChange, kDoubleClick}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int start = c.start;
        // start is captured by value, and gOnInit is replaced before each open so each case builds
        // its own dialog.
        gOnInit = [start] {
            createControl(1, ScrollBarWithEdit, "Radius", 60, 10, -1, -1, 0, 0, 0, 3);
            setControlDefault(1, 40);
            setControlValue(1, start);
            createControl(255, PushButton, "OK", -1, -1, -1, -1, BS_DEFPUSHBUTTON, 0, 0, 3);
        };
        ASSERT_TRUE(open());
        clearEvents();
        // 6001 is the id of control 1's label, and STN_DBLCLK is the label's double-click.
        command(6001, STN_DBLCLK);
        const std::vector<SeenEvent> seen = eventsOf(1);
        ASSERT_EQ(seen.size(), c.codes.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].code, c.codes[i]);
            EXPECT_EQ(seen[i].value, c.start);
        }
        EXPECT_EQ(value(1), 40);
        PostMessageA(dialog_, WM_COMMAND, IDOK, 0);
        // 0 is what Start returns when the dialog is accepted; cancelling returns 1, as in the
        // next tests.
        EXPECT_EQ(waitForEnd(), 0);
        // A new block for the next case: the dialog opens for the first time.
        host.record().parameters = nullptr;
    }
}

TEST_F(DialogTest, EscapeAsksTheCancelHandlerEnterAccepts) {
    struct Case {
        const char* name;
        WPARAM key;
        ps::int16 result;
        std::vector<int> controls;  // that heard of it
    } const cases[] = {
        {"Escape", VK_ESCAPE, 1, {254}},
        {"Enter", VK_RETURN, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gOnInit = [] {
            createControl(1, ScrollBar, "", 60, 10, -1, -1, 0, 0, 0, 3);
            createControl(254, PushButton, "Cancel", -1, -1, -1, -1, BS_PUSHBUTTON, 0, 0, 3);
            createControl(255, PushButton, "OK", -1, -1, -1, -1, BS_PUSHBUTTON, 0, 0, 3);
        };
        ASSERT_TRUE(open());
        // Indices 254 and 255 get the cancel and OK actions, 1 and 2, without any setControlAction
        // call.
        EXPECT_EQ(host.parameterBlock()->controls[254].action, 1);
        EXPECT_EQ(host.parameterBlock()->controls[255].action, 2);
        onDialogThread([] { setControlValue(1, 99); });
        focus(control(1));
        clearEvents();
        // The key goes to the focused scroll bar, not to the dialog. Escape ends with result 1
        // after only control 254 hears a click. Enter ends with 0 and no control hears anything.
        PostMessageA(control(1), WM_KEYDOWN, c.key, 1);
        EXPECT_EQ(waitForEnd(), c.result);
        std::vector<int> heard;
        for (const SeenEvent& e : events()) {
            heard.push_back(e.control);
            EXPECT_EQ(e.code, kClick);
        }
        EXPECT_EQ(heard, c.controls);
        // Accepted without a click on the OK control: the values are recorded all the same.
        EXPECT_EQ(host.call(ps::filterSelectorFinish), 0);
        // The descriptors written by Finish are empty exactly when the dialog was cancelled.
        EXPECT_EQ(host.descriptors().written().empty(), c.result != 0);
        host.record().parameters = nullptr;
    }
}

TEST_F(DialogTest, TheCancelControlEndsTheDialogWithoutASecondCall) {
    gOnInit = [] { createControl(254, PushButton, "Cancel", -1, -1, -1, -1, BS_PUSHBUTTON, 0, 0, 3); };
    ASSERT_TRUE(open());
    clearEvents();
    // 2254 is control 254's item id. Start returns 1 after exactly one event, the click itself.
    PostMessageA(dialog_, WM_COMMAND, MAKEWPARAM(2254, BN_CLICKED), reinterpret_cast<LPARAM>(control(254)));
    EXPECT_EQ(waitForEnd(), 1);
    EXPECT_EQ(events().size(), 1u);
}

TEST_F(DialogTest, OkRecordsTheScriptedValues) {
    gOnInit = [] {
        createControl(1, ScrollBarWithEdit, "Radius", 60, 10, -1, -1, 0, 0, 0, 3);
        createControl(2, ScrollBar, "", 60, 30, -1, -1, 0, 0, 0, 3);
        // Takes control 2 out of what OK records, while control 1 stays recorded.
        setControlScripted(2, 0);
        createControl(255, PushButton, "OK", -1, -1, -1, -1, BS_DEFPUSHBUTTON, 0, 0, 3);
    };
    ASSERT_TRUE(open());
    onDialogThread([] {
        setControlValue(1, 77);
        setControlValue(2, 12);
    });
    PostMessageA(dialog_, WM_COMMAND, MAKEWPARAM(2255, BN_CLICKED), reinterpret_cast<LPARAM>(control(255)));
    EXPECT_EQ(waitForEnd(), 0);
    EXPECT_EQ(host.call(ps::filterSelectorFinish), 0);
    bool radius = false;
    // Every written key is checked: control 2's key must never appear, and control 1's must appear
    // with 77.
    for (const auto& [key, recorded] : host.descriptors().written()) {
        EXPECT_NE(key, scriptKeyFor(2)) << "an unscripted control was recorded";
        if (key == scriptKeyFor(1)) {
            radius = true;
            EXPECT_EQ(recorded, 77);
        }
    }
    EXPECT_TRUE(radius);
}

TEST_F(DialogTest, ValuesPlayedByTheHostAreShownAtOpening) {
    gOnInit = [] {
        createControl(1, ScrollBarWithEdit, "Radius", 60, 10, -1, -1, 0, 0, 0, 3);
        createControl(2, ScrollBarWithEdit, "Kept", 60, 30, -1, -1, 0, 0, 0, 3);
        setControlScripted(2, 0);
        setControlValue(2, 5);
    };
    // The host plays values for both controls before the dialog opens, asking for the dialog to be
    // shown.
    host.descriptors().play({{scriptKeyFor(1), 33}, {scriptKeyFor(2), 44}}, ps::plugInDialogDisplay);
    ASSERT_TRUE(open());
    EXPECT_EQ(windowText(editOf(1)), "33");
    EXPECT_EQ(value(1), 33);
    EXPECT_EQ(value(2), 5);  // not scripted: the played value does not apply
}

TEST_F(DialogTest, RecordsOutliveTheWindowsAndSettersWorkWhileClosed) {
    int initCalls = 0;
    gOnInit = [&initCalls] {
        ++initCalls;
        createControl(1, ScrollBarWithEdit, "Radius", 60, 10, -1, -1, 0, 0, 0, 3);
        setControlDefault(1, 40);
        createControl(2, StaticText, "Before", 60, 30, -1, -1, 0, 0, 0, 3);
        createControl(3, CheckBox, "Check", 60, 50, -1, -1, BS_AUTOCHECKBOX, 0, 0, 3);
        createControl(4, ComboBox, "a\nb", 60, 70, -1, -1, CBS_DROPDOWNLIST, 0, 0, 3);
        setControlLabel(4, "Pick");
        setDialogTitle("Kept title");
    };
    ASSERT_TRUE(open());
    // Moves the dialog so the reopening can show that the position was kept.
    SetWindowPos(dialog_, nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT placed{};
    GetWindowRect(dialog_, &placed);
    PostMessageA(dialog_, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(waitForEnd(), 0);

    // Between runs, on the block the host keeps.
    gParams = host.parameterBlock();
    // The range setter answers 1 when it applies.
    EXPECT_EQ(setControlRange(1, 0, 500), 1);
    // A run that shows no dialog takes values as they come...
    gContext.showDialog = 0;
    // With showDialog at 0, 900 is stored even though the range now ends at 500.
    setControlValue(1, 900);
    EXPECT_EQ(value(1), 900);
    // ...one that will show it keeps them in the control's range.
    gContext.showDialog = 1;
    setControlValue(1, 900);
    // With showDialog at 1, the same 900 is limited to 500.
    EXPECT_EQ(value(1), 500);
    setControlValue(1, 300);
    setControlText(2, "After");
    setControlState(3, 1);
    setControlValue(4, 1);
    // Indices 300 and 200 hold no text, so their text reads "Not Available".
    EXPECT_STREQ(getControlText(300), "Not Available");
    EXPECT_STREQ(getControlText(200), "Not Available");
    EXPECT_STREQ(getControlText(2), "After");
    EXPECT_EQ(getControlKind(2), StaticText);
    EXPECT_EQ(getControlKind(251), 25);
    // For these indices, the value setter answers -1 and the text setter answers 0.
    EXPECT_EQ(setControlValue(300, 1), -1);
    EXPECT_EQ(setControlText(200, "x"), 0);
    gParams = nullptr;

    ASSERT_TRUE(open());
    // onInit ran only once: the reopening rebuilds the windows from the kept block, including the
    // values set while the dialog was closed.
    EXPECT_EQ(initCalls, 1);
    EXPECT_EQ(windowText(dialog_), "Kept title");
    RECT reopened{};
    GetWindowRect(dialog_, &reopened);
    EXPECT_EQ(reopened.left, placed.left);
    EXPECT_EQ(reopened.top, placed.top);
    EXPECT_EQ(reopened.right, placed.right);
    EXPECT_EQ(windowText(editOf(1)), "300");
    EXPECT_EQ(windowText(control(2)), "After");
    EXPECT_TRUE(IsWindowVisible(control(3)));
    // setControlState(3, 1) leaves the check box shown but disabled, as state 1 did for member 12
    // in the input test.
    EXPECT_FALSE(IsWindowEnabled(control(3)));
    EXPECT_EQ(SendMessageA(control(4), CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(windowText(labelOf(4)), "Pick");
    // The default survived the rebuild too.
    command(6001, STN_DBLCLK);
    // Double-clicking the label restores 40 even after the setters changed the value to 300.
    EXPECT_EQ(value(1), 40);
}

}  // namespace
}  // namespace vel::test
