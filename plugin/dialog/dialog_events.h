// How user actions reach the effect: control events through the nesting
// guard, events the handlers raise themselves, and the default actions.
#pragma once

namespace vel {

enum NotifyCode : int {
    NotifyOther = 0,
    NotifyClick = 3,
    NotifyDoubleClick = 4,
    NotifyMouseEnter = 9,
    NotifyMouseLeave = 10,
    NotifyMouseOver = 11,
    NotifyPreviewLeftDown = 12,
    NotifyPreviewLeftUp = 13,
    NotifyPreviewRightDown = 14,
    NotifyPreviewRightUp = 15,
    NotifyTimer = 16,
    NotifyValueChange = 20,
    NotifySize = 21,
    NotifySizeEnd = 23,
    NotifyDrawItem = 24,
    NotifyUser = 25,
    NotifyDropDown = 26,
    NotifyCloseUp = 27,
    NotifyContextMenu = 28,
    NotifyFocusIn = 29,
    NotifyFocusOut = 30,
    NotifyPreviewDrag = 31,
    NotifyPageReset = 37,
    NotifyCommand = 38,
};

// Delivers a control event unless another is being delivered and `force`
// is 0. A handler's non-zero answer means handled (1); otherwise the slot's
// action runs when `runAction` is set and `result` is returned. 0 for a
// dropped event or a control above 255.
int fireControlEvent(int control, int code, int value, int message, int notify, bool runAction,
                     int result, bool force);

// Raises an event for the handlers at once, outside the nesting guard; the
// event fields are restored afterwards. Returns the handler's answer.
int triggerEvent(int control, int code, int value);

// Performs an action code: 1 Cancel, 2 OK, 3 preview, 5 About box,
// 7 preview source again. Returns 1.
int performAction(int code);

// Performs control's action after `delayMs` through a timer of the dialog
// (at once when none can be made).
void deferAction(int control, unsigned timer, unsigned delayMs);

}  // namespace vel
