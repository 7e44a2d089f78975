/*
 * Turns the notifications of a slider's companion edit box into control values and events. While
 * the user types, EN_CHANGE marks an edit in progress and, depending on gDialog.editCommitDelay,
 * parses the text into the value at once and then runs or defers the slot's action. Losing the
 * focus with an edit in progress, or EN_MAXTEXT, commits the typed value and refreshes the preview
 * unless the dialog is panning or the run has an error.
 */
#include "companion_edit.h"

#include <windows.h>

#include "control_kinds.h"
#include "control_operations.h"
#include "control_record.h"
#include "control_windows.h"
#include "dialog_events.h"
#include "dialog_state.h"
#include "preview_pane.h"

namespace vel {

namespace {

int typedValue(const ControlSlot& slot) {
    // Text longer than the buffer is cut off by GetWindowTextA before it is parsed with the slot's
    // divisor.
    char text[1024] = {};
    GetWindowTextA(editWindow(slot), text, sizeof text);
    return parseEditValue(text, slot.divisor);
}

void takeTypedValue(int index, const ControlSlot& slot, int notify) {
    const int before = setControlValue(index, typedValue(slot));
    fireControlEvent(index, NotifyValueChange, before, WM_COMMAND, notify, false, 0, false);
}

void commit(int index, const ControlSlot& slot, int notify) {
    takeTypedValue(index, slot, notify);
    if (!gDialog.panning && !runHasError()) refreshPreview();
    gDialog.editInProgress = false;
}

}  // namespace

void companionEditCommand(int index, int notify) {
    const ControlSlot* slot = usedSlot(index);
    if (!slot || !editWindow(*slot)) return;
    switch (notify) {
    case EN_CHANGE:
        // Changes made while writingEdit is set are not treated as typing.
        if (gDialog.writingEdit) return;
        gDialog.editInProgress = true;
        // A delay of 0 takes the value only on commit, 1 runs the action at once, and any larger
        // value defers the action by that amount.
        if (gDialog.editCommitDelay == 0) return;
        takeTypedValue(index, *slot, notify);
        if (gDialog.panning) return;
        if (gDialog.editCommitDelay == 1)
            performAction(slot->action);
        else
            deferAction(index, TimerDeferredAction, unsigned(gDialog.editCommitDelay));
        return;
    case EN_SETFOCUS:
        gDialog.editInProgress = false;
        if (slot->properties & PropertyEnterLeave)
            fireControlEvent(index, NotifyFocusIn, slot->value, WM_COMMAND, notify, false, 0, false);
        return;
    case EN_KILLFOCUS:
        if (slot->properties & PropertyEnterLeave)
            fireControlEvent(index, NotifyFocusOut, slot->value, WM_COMMAND, notify, false, 0, false);
        if (gDialog.editInProgress) commit(index, *slot, notify);
        return;
    case EN_MAXTEXT:
        gDialog.editInProgress = true;
        commit(index, *slot, notify);
        return;
    default: return;
    }
}

}  // namespace vel
