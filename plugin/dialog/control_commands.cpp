/*
 * Routes the dialog's WM_COMMAND, WM_NOTIFY, scroll and wheel input to control slots. An item id
 * becomes a slot index by subtracting the label, edit or control item base. The slot's kind then
 * picks a handler that reads the new state from the window, stores it with setControlValue (which
 * returns the old value), and reports it through fireControlEvent. Slider moves and wheel turns
 * also pass the slot's action to deferAction with a short or a wheel delay. The gDialog flags
 * readingClick and sheetSwitching carry state from one notification to the next.
 */
#include "control_commands.h"

#include <windows.h>

#include <commctrl.h>

#include "companion_edit.h"
#include "control_kinds.h"
#include "control_operations.h"
#include "control_state.h"
#include "control_windows.h"
#include "dialog_events.h"
#include "dialog_lifecycle.h"
#include "dialog_operations.h"
#include "dialog_state.h"
#include "plugin_globals.h"
#include "preview_pane.h"

namespace vel {

namespace {

// The short delay follows slider moves and Shift with the wheel; the longer one follows a plain
// wheel turn.
constexpr UINT kShortDelay = 20;
constexpr UINT kWheelDelay = 500;

// For example, kControlItemBase + 7 gives 7; an id below the base, or kControlCount or more past
// it, gives -1.
int slotIndexOf(int id, int base) {
    const int index = id - base;
    return index >= 0 && index < kControlCount ? index : -1;
}

bool readsCheckState(const ControlSlot& slot) {
    if (slot.kind != CheckBox && slot.kind != RadioButton) return false;
    // The low four bits are the button style: 2, 3, 5, 6 and 9 are BS_CHECKBOX, BS_AUTOCHECKBOX,
    // BS_3STATE, BS_AUTO3STATE and BS_AUTORADIOBUTTON. Only these styles have their check state
    // read back as the value.
    switch (slot.style & 0xF) {
    case 2: case 3: case 5: case 6: case 9: return true;
    default: return false;
    }
}

void labelCommand(int index, int notify) {
    ControlSlot* slot = usedSlot(index);
    if (!slot) return;
    if (notify == STN_CLICKED) {
        fireControlEvent(index, NotifyClick, slot->value, WM_COMMAND, notify, false, 0, false);
        return;
    }
    if (notify != STN_DBLCLK) return;
    // A default of -1 means none, so a double-click on the label is only reported.
    if (slot->defaultValue == -1) {
        fireControlEvent(index, NotifyDoubleClick, slot->value, WM_COMMAND, notify, false, 0, false);
        return;
    }
    // Focus moves to the control unless its edit box already has it.
    if (GetFocus() != editWindow(*slot) && mainWindow(*slot)) SetFocus(mainWindow(*slot));
    if (slot->value == slot->defaultValue) {
        fireControlEvent(index, NotifyDoubleClick, slot->value, WM_COMMAND, notify, false, 0, false);
        return;
    }
    // Double-clicking the label resets the control to its default: a value change is reported
    // first, then the double-click, both with the old value.
    const int before = setControlValue(index, slot->defaultValue);
    fireControlEvent(index, NotifyValueChange, before, WM_COMMAND, notify, false, 0, false);
    fireControlEvent(index, NotifyDoubleClick, before, WM_COMMAND, notify, true, 0, false);
}

void buttonOrStaticCommand(int index, ControlSlot& slot, int notify) {
    const bool isStatic = slot.kind >= StaticText;
    if (notify == (isStatic ? STN_CLICKED : BN_CLICKED)) {
        // A click notification that arrives while another is being handled is ignored.
        if (gDialog.readingClick) return;
        gDialog.readingClick = true;
        int value = slot.value;
        if (readsCheckState(slot))
            value = setControlValue(index, int(SendMessageA(mainWindow(slot), BM_GETCHECK, 0, 0)));
        // The OK button records the script values before its click event fires.
        if (index == kOkControl) recordScriptValues();
        fireControlEvent(index, NotifyClick, value, WM_COMMAND, notify, true, 0, false);
        gDialog.readingClick = false;
    } else if (notify == (isStatic ? STN_DBLCLK : BN_DOUBLECLICKED)) {
        fireControlEvent(index, NotifyDoubleClick, slot.value, WM_COMMAND, notify, false, 0, false);
    } else {
        fireControlEvent(index, NotifyOther, slot.value, WM_COMMAND, notify, false, 0, false);
    }
}

void listCommand(int index, ControlSlot& slot, int notify) {
    HWND window = mainWindow(slot);
    if (slot.kind == ComboBox) {
        switch (notify) {
        case CBN_SELENDOK: {
            // CB_GETCURSEL gives -1 when nothing is selected, and that becomes the value.
            const int before = setControlValue(index, int(SendMessageA(window, CB_GETCURSEL, 0, 0)));
            fireControlEvent(index, NotifyClick, before, WM_COMMAND, notify, true, 0, false);
            return;
        }
        case CBN_DBLCLK: fireControlEvent(index, NotifyDoubleClick, slot.value, WM_COMMAND, notify, false, 0, false); return;
        case CBN_DROPDOWN: fireControlEvent(index, NotifyDropDown, slot.value, WM_COMMAND, notify, false, 0, false); return;
        case CBN_CLOSEUP: fireControlEvent(index, NotifyCloseUp, slot.value, WM_COMMAND, notify, false, 0, false); return;
        default: return;
        }
    }
    if (notify == LBN_SELCHANGE) {
        const int before = setControlValue(index, int(SendMessageA(window, LB_GETCURSEL, 0, 0)));
        // A list bar's selection decides which controls are shown, so visibility is applied before
        // the click event.
        if (slot.kind == ListBar) applyVisibility(index);
        fireControlEvent(index, NotifyClick, before, WM_COMMAND, notify, true, 0, false);
    } else if (notify == LBN_DBLCLK) {
        fireControlEvent(index, NotifyDoubleClick, slot.value, WM_COMMAND, notify, false, 0, false);
    }
}

void editBoxCommand(int index, ControlSlot& slot, int notify) {
    switch (notify) {
    case EN_CHANGE: {
        // The record takes the edit box's text, cut to its buffer, while the event reports the
        // window's full text length.
        GetWindowTextA(mainWindow(slot), slot.text, sizeof slot.text);
        const int length = GetWindowTextLengthA(mainWindow(slot));
        fireControlEvent(index, NotifyValueChange, length, WM_COMMAND, notify, false, 0, false);
        return;
    }
    case EN_SETFOCUS: fireControlEvent(index, NotifyFocusIn, 0, WM_COMMAND, notify, false, 0, false); return;
    case EN_KILLFOCUS: fireControlEvent(index, NotifyFocusOut, 0, WM_COMMAND, notify, false, 0, false); return;
    case EN_MAXTEXT: fireControlEvent(index, NotifyValueChange, 0, WM_COMMAND, notify, false, 0, false); return;
    default: return;
    }
}

// Shift+click on the tab that is already selected puts its page back to the
// defaults of the controls the user can see and change.
void resetPage(int tab, int notify) {
    // The page is the tab control's current value.
    const int page = gParams->controls[tab].value;
    bool refresh = false;
    for (int i = 0; i < kControlCount; ++i) {
        ControlSlot& slot = gParams->controls[i];
        if (!slot.inUse || slot.sheetControl != tab || slot.sheetPage != page) continue;
        // Only controls whose effective state is 3 and that have a default (not -1) are reset.
        if (ctlEffectiveState(*gParams, i) != 3 || slot.defaultValue == -1) continue;
        const int before = setControlValue(i, slot.defaultValue);
        // A custom button's default value is also its colour.
        if (slot.kind == CustomButton) setControlColor(i, std::uint32_t(slot.defaultValue));
        if (slot.kind == CheckBox || slot.kind == ComboBox)
            fireControlEvent(i, NotifyClick, before, WM_NOTIFY, notify, false, 0, false);
        if (slot.action == ActionRefreshPreview) refresh = true;
    }
    fireControlEvent(tab, NotifyPageReset, page, WM_NOTIFY, notify, false, 0, false);
    // The preview is refreshed once, after all resets, if any reset control has the refresh
    // action.
    if (refresh && !gDialog.panning && !runHasError()) refreshPreview();
}

}  // namespace

void controlCommand(int id, int notify, HWND from) {
    // A command with no sending window and an id of 3 or more is passed on as a plain command
    // event, not matched to a slot.
    if (!from && id >= 3) {
        fireControlEvent(id, NotifyCommand, 0, WM_COMMAND, notify, false, 0, false);
        return;
    }
    // Labels are tried first, then companion edit boxes, then the controls themselves.
    if (int index = slotIndexOf(id, kLabelItemBase); index >= 0) return labelCommand(index, notify);
    if (int index = slotIndexOf(id, kEditItemBase); index >= 0) return companionEditCommand(index, notify);
    const int index = slotIndexOf(id, kControlItemBase);
    ControlSlot* slot = usedSlot(index);
    if (!slot) return;
    // The range test relies on the kinds from StaticText to Metafile being numbered together.
    if (isButtonKind(slot->kind) || (slot->kind >= StaticText && slot->kind <= Metafile))
        buttonOrStaticCommand(index, *slot, notify);
    else if (slot->kind == ListBox || slot->kind == ListBar || slot->kind == ComboBox)
        listCommand(index, *slot, notify);
    else if (slot->kind == EditBox)
        editBoxCommand(index, *slot, notify);
}

LRESULT controlNotification(const NMHDR& header) {
    const int index = slotIndexOf(int(header.idFrom), kControlItemBase);
    ControlSlot* slot = usedSlot(index);
    // Tooltips name their tools by window handle: only the control itself counts.
    if (!slot || mainWindow(*slot) != header.hwndFrom) return 0;
    const int notify = int(header.code);
    if (slot->kind == TabControl) {
        if (header.code == TCN_SELCHANGE) {
            // The flag makes the NM_CLICK of the same click skip resetPage, so only a Shift+click
            // on the tab that was already selected resets its page.
            gDialog.sheetSwitching = true;
            const int before = setControlValue(index, int(SendMessageA(header.hwndFrom, TCM_GETCURSEL, 0, 0)));
            applyVisibility(index);
            fireControlEvent(index, NotifyClick, before, WM_NOTIFY, notify, false, 0, false);
        } else if (header.code == NM_CLICK) {
            if (keyHeld(VK_SHIFT) && !gDialog.sheetSwitching) resetPage(index, notify);
            gDialog.sheetSwitching = false;
        }
    } else if (slot->kind == ListView && header.code == LVN_ITEMCHANGED) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // Only an item changing from unselected to selected, and different from the current value,
        // counts; deselections and repeats are ignored.
        if ((change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED) &&
            change.iItem != slot->value) {
            SetFocus(header.hwndFrom);
            const int before = setControlValue(index, change.iItem);
            // Pending messages are handled after the value changes and before the click event
            // fires.
            pumpMessages();
            fireControlEvent(index, NotifyClick, before, WM_NOTIFY, notify, true, 0, false);
        }
    }
    return 0;
}

void controlScrolled(HWND from, int code, int position) {
    const int index = slotIndexOf(GetDlgCtrlID(from), kControlItemBase);
    ControlSlot* slot = usedSlot(index);
    // Codes 0 to 7 run from SB_LINEUP to SB_BOTTOM; SB_ENDSCROLL and higher codes are ignored. The
    // default branch handles SB_THUMBPOSITION and SB_THUMBTRACK.
    if (!slot || !isSlider(slot->kind) || code < 0 || code > 7) return;
    int value = slot->value;
    switch (code) {
    case SB_LINEUP: value -= slot->lineSize; break;
    case SB_LINEDOWN: value += slot->lineSize; break;
    case SB_PAGEUP: value -= slot->pageSize; break;
    case SB_PAGEDOWN: value += slot->pageSize; break;
    case SB_TOP: value = slot->minimum; break;
    case SB_BOTTOM: value = slot->maximum; break;
    default: {
        int tracked = position;
        if (slot->kind == Trackbar || slot->kind == TrackbarWithEdit) {
            // Trackbars report their own position. Scroll bars give a 32-bit track position
            // through GetScrollInfo, because the message's position is only 16 bits.
            tracked = int(SendMessageA(from, TBM_GETPOS, 0, 0));
        } else {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            if (GetScrollInfo(from, SB_CTL, &info)) tracked = info.nTrackPos;
        }
        // A reversed range is mirrored: minimum 100, maximum 0 and a thumb at 30 give 100 + 0 - 30
        // = 70.
        if (hasClampedRange(slot->kind) && slot->maximum < slot->minimum)
            tracked = slot->minimum + slot->maximum - tracked;
        value = tracked;
        break;
    }
    }
    if (value != slot->value) {
        const int before = setControlValue(index, value);
        fireControlEvent(index, NotifyValueChange, before, WM_HSCROLL, code, false, 0, false);
    }
    if (code == SB_THUMBTRACK) {
        const bool continuous = (slot->properties & PropertyContinuousDrag) != 0;
        // While dragging, Shift inverts PropertyContinuousDrag. A continuous slider defers its
        // action during the drag only without Shift, and any other slider only with Shift. All
        // other codes always defer it.
        if (keyHeld(VK_SHIFT) == continuous) return;
    }
    deferAction(index, TimerDeferredAction, kShortDelay);
}

void wheelTurned(int delta) {
    HWND focus = GetFocus();
    // Only a focused window that is a direct child of the dialog is considered.
    if (!focus || GetParent(focus) != gDialog.window) return;
    const int index = slotIndexOf(GetDlgCtrlID(focus), kControlItemBase);
    ControlSlot* slot = usedSlot(index);
    if (!slot || mainWindow(*slot) != focus || !isSlider(slot->kind) || (slot->state & 3) != 3) return;
    // Turning the wheel toward the user (negative delta) adds a page and turning it away subtracts
    // one: value 50 with page size 10 becomes 60.
    const int value = slot->value + (delta < 0 ? slot->pageSize : -slot->pageSize);
    const int before = setControlValue(index, value);
    fireControlEvent(index, NotifyValueChange, before, WM_MOUSEWHEEL, 0, false, 0, false);
    // With Shift held, the action follows after the short delay; otherwise it waits for the longer
    // wheel delay.
    if (keyHeld(VK_SHIFT))
        deferAction(index, TimerDeferredAction, kShortDelay);
    else
        deferAction(index, TimerWheel, kWheelDelay);
}

}  // namespace vel
