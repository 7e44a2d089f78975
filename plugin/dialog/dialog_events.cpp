/*
 * Delivers control events to the effect's handlers through dispatchEvent, writing the six event
 * fields of gContext before each dispatch. fireControlEvent is the path for the dialog's own
 * messages: it drops an event while another is being delivered unless forced, keeps
 * gDialog.nesting raised for the delivery, and can run the control's action afterwards.
 * triggerEvent raises an event from inside a handler and puts the outer event's fields back when
 * it returns. performAction carries out action codes, and deferAction delays one through a dialog
 * timer.
 */
#include "dialog_events.h"

#include "about_box.h"
#include "control_kinds.h"
#include "dialog_state.h"
#include "error_boxes.h"
#include "events.h"
#include "filter_context.h"
#include "plugin_globals.h"
#include "preview_pane.h"

namespace vel {

namespace {

// The per-event fields of gContext, in the order that saveFields and restoreFields copy them.
struct EventFields {
    std::int32_t control, code, value, message, notify, kind;
};

EventFields saveFields() {
    const FilterContext& c = gContext;
    return {c.eventControl, c.eventCode, c.eventValue, c.eventMessage, c.eventNotify, c.eventKind};
}

// Also writes a fresh event: callers pass a brace list of the new values.
void restoreFields(const EventFields& f) {
    FilterContext& c = gContext;
    c.eventControl = f.control;
    c.eventCode = f.code;
    c.eventValue = f.value;
    c.eventMessage = f.message;
    c.eventNotify = f.notify;
    c.eventKind = f.kind;
}

// Kind 0 when anySlot gives null or the slot is not in use, so events for empty indices carry kind
// 0.
int kindOf(int control) {
    const ControlSlot* slot = anySlot(control);
    return slot && slot->inUse ? slot->kind : 0;
}

// A C++ exception must not unwind through the system's dialog code; it is
// reported like any other the module did not expect, and the event counts as
// handled so that no action follows it.
int dispatchControlEvent() {
    try {
        return dispatchEvent(EventControl, gContext);
    } catch (...) {
        showFrameworkError();
        return 1;
    }
}

// Scope guard: nesting goes back down on every return from fireControlEvent, including the early
// return after a handled event.
struct NestingScope {
    NestingScope() { ++gDialog.nesting; }
    ~NestingScope() { --gDialog.nesting; }
};

}  // namespace

int fireControlEvent(int control, int code, int value, int message, int notify, bool runAction,
                     int result, bool force) {
    if (control < 0 || control > 255) return 0;
    // Re-entry guard: a message raised while a handler runs, for example by a value that handler
    // set, is dropped unless force is set.
    if (gDialog.nesting > 0 && !force) return 0;
    NestingScope scope;
    restoreFields({control, code, value, message, notify, kindOf(control)});
    // Any non-zero answer ends here, including the 1 given after a caught exception, so the
    // control's action does not run.
    if (dispatchControlEvent() != 0) return 1;
    if (runAction) {
        const ControlSlot* slot = anySlot(control);
        // performAction's own return is ignored; the caller's result is returned instead.
        if (slot) performAction(slot->action);
    }
    return result;
}

int triggerEvent(int control, int code, int value) {
    // A NotifyUser event may carry any control number, so the range check only applies to other
    // codes; such events also get kind 0.
    if ((control < 0 || control > 255) && code != NotifyUser) return 0;
    const EventFields saved = saveFields();
    restoreFields({control, code, value, code, 0, code == NotifyUser ? 0 : kindOf(control)});
    const int answer = dispatchControlEvent();
    // The outer event's fields come back, so a handler that raised this event still sees its own
    // values afterwards.
    restoreFields(saved);
    return answer;
}

int performAction(int code) {
    switch (code) {
    case ActionCancel:
        // The flag is set before the command is sent, so closeDialog does not raise a second
        // Cancel click for the same close.
        gDialog.cancelActionRan = true;
        if (gDialog.window) SendMessageA(gDialog.window, WM_COMMAND, IDCANCEL, 0);
        break;
    case ActionOk:
        if (gDialog.window) SendMessageA(gDialog.window, WM_COMMAND, IDOK, 0);
        break;
    case ActionRefreshPreview:
        if (!gDialog.panning && !runHasError()) refreshPreview();
        break;
    case ActionAbout: showAbout(1); break;
    case ActionResetPreviewSource:
        // rebuildPreview is bracketed by the size and size-end events of control 0, unforced, so
        // handlers see the same pair a resize gives; both are dropped when nested.
        fireControlEvent(0, NotifySize, 0, WM_SIZE, 0, false, 0, false);
        rebuildPreview();
        fireControlEvent(0, NotifySizeEnd, 0, WM_EXITSIZEMOVE, 0, false, 0, false);
        break;
    default: break;
    }
    return 1;
}

void deferAction(int control, unsigned timer, unsigned delayMs) {
    // The control is kept for the timer; when there is no dialog or SetTimer fails, the action
    // runs at once.
    gDialog.deferredControl = control;
    if (!gDialog.window || !SetTimer(gDialog.window, timer, delayMs, nullptr)) {
        const ControlSlot* slot = anySlot(control);
        if (slot) performAction(slot->action);
    }
}

}  // namespace vel
