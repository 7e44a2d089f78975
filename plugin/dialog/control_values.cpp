// Values, ranges and steps: the record and the mirror first, then the
// windows while the dialog is open.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "control_kinds.h"
#include "control_operations.h"
#include "control_record.h"
#include "control_windows.h"
#include "dialog_state.h"
#include "filter_context.h"

namespace vel {

namespace {

// Caps the walk through a radio group, so it ends even if it never returns to the starting button.
constexpr int kRadioGroupSteps = 256;
// Compared with the low four bits of a radio button's style.
constexpr UINT kAutoRadioStyle = BS_AUTORADIOBUTTON;

// The record and gContext.ctl are written together; getControlValue reads the mirror.
void store(int index, ControlSlot& slot, std::int32_t value) {
    slot.value = value;
    gContext.ctl[index] = value;
}

// Skipped while the edit has focus, so text being typed is not overwritten. writingEdit is true
// only while the text is replaced.
void showEditValue(const ControlSlot& slot) {
    HWND edit = editWindow(slot);
    if (!edit || GetFocus() == edit) return;
    gDialog.writingEdit = true;
    SetWindowTextA(edit, formatEditValue(slot.value, slot.divisor).c_str());
    gDialog.writingEdit = false;
    UpdateWindow(edit);
}

// Another radio button of the group is cleared in its record and the mirror.
void clearRadioSiblings(HWND checked) {
    // Walks the group with GetNextDlgGroupItem. It stops at the end of the group, back at the
    // starting button, or at an item whose id lies outside the control range.
    HWND sibling = checked;
    for (int step = 0; step < kRadioGroupSteps; ++step) {
        sibling = GetNextDlgGroupItem(gDialog.window, sibling, FALSE);
        if (!sibling || sibling == checked) return;
        const int id = GetDlgCtrlID(sibling);
        if (id < kControlItemBase || id > kControlItemBase + 255) return;
        const int other = id - kControlItemBase;
        ControlSlot* slot = usedSlot(other);
        // Free slots, other kinds and already cleared buttons are skipped, but the walk continues.
        if (!slot || slot->kind != RadioButton || slot->value == 0) continue;
        store(other, *slot, 0);
        SendMessageA(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// The list's answer; an item it does not have leaves it without a selection
// (some systems keep the old one), as the record says.
std::int32_t selectItem(HWND list, UINT message, std::int32_t item) {
    // A negative answer is an error; sending -1 then clears the selection so the window matches
    // the -1 returned.
    const std::int32_t answer = std::int32_t(SendMessageA(list, message, WPARAM(item), 0));
    if (answer < 0) SendMessageA(list, message, WPARAM(-1), 0);
    return answer < 0 ? -1 : answer;
}

// Returns the value to store. `before` is the record's previous value and decides whether anything
// is sent.
std::int32_t applyToWindow(int index, ControlSlot& slot, std::int32_t value, std::int32_t before) {
    HWND window = mainWindow(slot);
    switch (slot.kind) {
    case ScrollBarWithEdit:
    case ScrollBar:
    case TrackbarWithEdit: {
        // An item count of -1 means no list bound; the call also turns the line and page steps to
        // the range direction.
        value = clampControlValue(slot, value, -1);
        const int position = nativeSliderPosition(slot, value);
        if (slot.kind == TrackbarWithEdit)
            SendMessageA(window, TBM_SETPOS, TRUE, position);
        else
            SetScrollPos(window, SB_CTL, position, TRUE);
        return value;
    }
    case Trackbar:
        // A plain trackbar is not clamped here, and a position is sent only when the value
        // changed.
        if (value != before) SendMessageA(window, TBM_SETPOS, TRUE, value);
        return value;
    case CheckBox:
        value &= 3;
        // BM_SETCHECK is sent only when the window's check state differs.
        if (SendMessageA(window, BM_GETCHECK, 0, 0) != value)
            SendMessageA(window, BM_SETCHECK, WPARAM(value), 0);
        return value;
    case RadioButton:
        // Compared with the record: an automatic button has checked itself
        // before the dialog hears of the click, but its siblings' records
        // still need clearing.
        value &= 1;
        if (value != before) {
            SendMessageA(window, BM_SETCHECK, WPARAM(value), 0);
            if (value && (slot.style & 0xF) == kAutoRadioStyle) clearRadioSiblings(window);
        }
        return value;
    case ListBox:
    case ListBar:
        // Multiple-selection lists add `value` as the index of another selected item, and the
        // value is stored unchanged.
        if (slot.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
            SendMessageA(window, LB_SETSEL, TRUE, value);
            return value;
        }
        return selectItem(window, LB_SETCURSEL, value);
    case ComboBox: return selectItem(window, CB_SETCURSEL, value);
    case TabControl: SendMessageA(window, TCM_SETCURSEL, WPARAM(value), 0); return value;
    case ListView: {
        LVITEMA item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        // `value` is the index of the row that is selected and focused.
        SendMessageA(window, LVM_SETITEMSTATE, WPARAM(value), reinterpret_cast<LPARAM>(&item));
        return value;
    }
    default: return value;
    }
    (void)index;
}

}  // namespace

// Returns the previous value, or -1 for a free slot. Before the dialog has shown this run, only
// the record and mirror change, without clamping. A live window clamps and updates natively.
// Without a window, a list other than ListView is bounded by the item count of its text.
int setControlValue(int index, int value) {
    ControlSlot* slot = usedSlot(index);
    if (!slot) return -1;
    const std::int32_t before = slot->value;
    if (!dialogShownThisRun()) {
        store(index, *slot, value);
        return before;
    }
    if (mainWindow(*slot)) {
        value = applyToWindow(index, *slot, value, before);
    } else {
        value = clampControlValue(*slot, value, isItemList(slot->kind) && slot->kind != ListView
                                                   ? countListItems(slot->text)
                                                   : -1);
    }
    store(index, *slot, value);
    if (hasEditBox(slot->kind)) showEditValue(*slot);
    // A list bar cleared to -1 does not trigger applyVisibility.
    if (slot->kind == TabControl || (slot->kind == ListBar && value != -1)) applyVisibility(index);
    return before;
}

int getControlValue(int index) {
    // A free slot has no value, whatever an earlier control left in the mirror.
    if (!usedSlot(index)) return -1;
    return gContext.ctl[index];
}

// Only the record changes; the current value and the window are left alone.
int setControlDefault(int index, int value) {
    ControlSlot* slot = usedSlot(index);
    if (!slot) return 0;
    slot->defaultValue = value;
    return 1;
}

// The record keeps the narrowed range in the given order, so an inverted range survives. Native
// controls get the ordered low and high ends; for example, 100..0 becomes 0..100 while positions
// are mirrored.
int setControlRange(int index, int minimum, int maximum) {
    ControlSlot* slot = usedSlot(index);
    if (!slot) return 0;
    narrowControlRange(slot->kind, minimum, maximum);
    slot->minimum = minimum;
    slot->maximum = maximum;
    if (HWND window = mainWindow(*slot)) {
        const int low = std::min(minimum, maximum), high = std::max(minimum, maximum);
        if (slot->kind == ScrollBar || slot->kind == ScrollBarWithEdit) {
            SetScrollRange(window, SB_CTL, low, high, TRUE);
        } else if (slot->kind == Trackbar || slot->kind == TrackbarWithEdit) {
            SendMessageA(window, TBM_SETRANGEMIN, FALSE, low);
            SendMessageA(window, TBM_SETRANGEMAX, TRUE, high);
        }
    }
    // Reapplies the current value, so it is clamped into the new range.
    setControlValue(index, slot->value);
    return 1;
}

namespace {

// Returns the previous step. The record stores the step signed by the range direction, while a
// trackbar is sent its magnitude.
int setStep(int index, int size, bool page) {
    ControlSlot* slot = usedSlot(index);
    if (!slot) return -1;
    std::int32_t& step = page ? slot->pageSize : slot->lineSize;
    const std::int32_t before = step;
    step = directedStep(*slot, size);
    if (HWND window = mainWindow(*slot); window && (slot->kind == Trackbar || slot->kind == TrackbarWithEdit))
        SendMessageA(window, page ? TBM_SETPAGESIZE : TBM_SETLINESIZE, 0, step < 0 ? -step : step);
    return before;
}

}  // namespace

int setControlLineSize(int index, int size) { return setStep(index, size, false); }
int setControlPageSize(int index, int size) { return setStep(index, size, true); }

// Returns 0 for kinds other than trackbars. The frequency is also kept in kindArea, so
// createControlWindows can send it when the window is made later.
int setControlTickFrequency(int index, int frequency) {
    ControlSlot* slot = usedSlot(index);
    if (!slot || (slot->kind != Trackbar && slot->kind != TrackbarWithEdit)) return 0;
    slot->kindArea.tickFrequency = frequency;
    if (HWND window = mainWindow(*slot)) SendMessageA(window, TBM_SETTICFREQ, WPARAM(frequency), 0);
    return 1;
}

int setControlDivisor(int index, int divisor) {
    ControlSlot* slot = usedSlot(index);
    if (!slot) return 0;
    // For example, 0 becomes 1 and 5000 becomes 1000. A companion edit then shows the value with
    // the new divisor.
    slot->divisor = std::clamp(divisor, 1, 1000);
    if (hasEditBox(slot->kind)) showEditValue(*slot);
    return 1;
}

}  // namespace vel
