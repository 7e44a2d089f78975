// Routes the dialog's messages: commands and notifications to the controls'
// events, timers, the pointer, hit testing, sizing and painting.
#include <initializer_list>

#include "dialog_procedure.h"

#include <windowsx.h>

#include "control_commands.h"
#include "control_kinds.h"
#include "control_operations.h"
#include "control_windows.h"
#include "dialog_events.h"
#include "dialog_lifecycle.h"
#include "dialog_operations.h"
#include "dialog_painting.h"
#include "dialog_state.h"
#include "fault_guard.h"
#include "plugin_globals.h"
#include "preview_pane.h"
#include "resource_ids.h"
#include "tooltips.h"

namespace vel {

namespace {

// Passed as the message of the size-end event that previewRebuilt fires.
constexpr UINT kExitSizeMove = WM_EXITSIZEMOVE;  // 562

// The preview control's window rectangle, mapped from screen to dialog client coordinates through
// both corners.
RECT previewRect() {
    RECT r{};
    GetWindowRect(GetDlgItem(gDialog.window, VEL_ITEM_PREVIEW), &r);
    MapWindowPoints(nullptr, gDialog.window, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool overPreview(POINT client) {
    const RECT r = previewRect();
    return PtInRect(&r, client) != 0;
}

// A null window gives an empty rectangle, which PtInRect never contains.
RECT windowRectInClient(HWND window) {
    RECT r{};
    if (!window) return r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, gDialog.window, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The area a control answers the pointer for.
bool pointerOver(int index, const ControlSlot& slot, POINT client) {
    // The preview always answers for its own rectangle, whatever windows its slot holds.
    if (index == kPreviewControl) return overPreview(client);
    RECT r = windowRectInClient(mainWindow(slot));
    if (PtInRect(&r, client)) return true;
    // Kinds with an edit box also answer over their edit and label companions.
    if (!hasEditBox(slot.kind)) return false;
    for (HWND companion : {editWindow(slot), labelWindow(slot)}) {
        r = windowRectInClient(companion);
        if (PtInRect(&r, client)) return true;
    }
    return false;
}

// Works only while the dialog is the foreground window. A pointer that has not moved in screen
// coordinates since the last call fires nothing, so the pointer timer does not repeat events.
void trackPointer() {
    if (!gParams || GetForegroundWindow() != gDialog.window) return;
    POINT pointer{};
    GetCursorPos(&pointer);
    if (pointer.x == gDialog.lastPointer.x && pointer.y == gDialog.lastPointer.y) return;
    gDialog.lastPointer = pointer;
    ScreenToClient(gDialog.window, &pointer);
    // The first matching control in index order wins, so where controls overlap the lower index
    // takes the pointer.
    for (int index = 0; index < kControlCount; ++index) {
        const ControlSlot& slot = gParams->controls[index];
        // The preview is tested even when its slot is not marked in use.
        const bool used = slot.inUse || index == kPreviewControl;
        if (!used || !(slot.properties & (PropertyMouseOver | PropertyEnterLeave))) continue;
        // With hover for all off, a control needs both low state bits set.
        if (!gDialog.hoverForAll && (slot.state & 3) != 3) continue;
        if (!pointerOver(index, slot, pointer)) continue;
        // Mouse-over fires at every move over the control, while enter and leave fire only when
        // the hovered control changes.
        if (slot.properties & PropertyMouseOver)
            fireControlEvent(index, NotifyMouseOver, slot.value, WM_MOUSEMOVE, 0, false, 0, false);
        if ((slot.properties & PropertyEnterLeave) && gDialog.hoveredControl != index) {
            // The previous control gets its leave event before the new one gets its enter.
            if (gDialog.hoveredControl >= 0)
                fireControlEvent(gDialog.hoveredControl, NotifyMouseLeave, 0, WM_MOUSEMOVE, 0, false, 0, false);
            fireControlEvent(index, NotifyMouseEnter, slot.value, WM_MOUSEMOVE, 0, false, 0, false);
            gDialog.hoveredControl = index;
        }
        // Returning here keeps the leave event below from firing for the control just entered.
        return;
    }
    // The pointer is over no answering control, so the one hovered last gets its leave and the
    // record is reset.
    if (gDialog.hoveredControl >= 0) {
        fireControlEvent(gDialog.hoveredControl, NotifyMouseLeave, 0, WM_MOUSEMOVE, 0, false, 0, false);
        gDialog.hoveredControl = -1;
    }
}

void timerElapsed(HWND dialog, UINT_PTR timer) {
    // A one-shot timer, killed before the refresh; the refresh is skipped while the run has an
    // error or the preview is being panned.
    if (timer == TimerFirstPreview) {
        KillTimer(dialog, timer);
        if (!runHasError() && !gDialog.panning) refreshPreview();
    } else if (timer == TimerPointer) {
        trackPointer();
    } else if (timer >= TimerUserFirst && timer <= TimerUserLast) {
        fireControlEvent(int(timer - TimerUserFirst), NotifyTimer, 0, WM_TIMER, 0, false, 0, false);
    } else if (timer == TimerWheel || timer == TimerDeferredAction) {
        KillTimer(dialog, timer);
        if (const ControlSlot* slot = usedSlot(gDialog.deferredControl)) performAction(slot->action);
    }
}

// Compares the screen point with each in-use control's window rectangle; only the first enabled
// match with the context-menu property fires.
void contextMenu(POINT screen) {
    if (!gParams) return;
    for (int index = 0; index < kControlCount; ++index) {
        const ControlSlot& slot = gParams->controls[index];
        if (!slot.inUse || !(slot.properties & PropertyContextMenu) || (slot.state & 3) != 3) continue;
        RECT r{};
        if (!mainWindow(slot) || !GetWindowRect(mainWindow(slot), &r) || !PtInRect(&r, screen)) continue;
        fireControlEvent(index, NotifyContextMenu, slot.value, WM_CONTEXTMENU, 0, false, 0, false);
        return;
    }
}

LRESULT hitTest(HWND dialog, WPARAM wParam, LPARAM lParam) {
    POINT client{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(dialog, &client);
    // The preview always counts as client area so its pointer handlers get clicks in every drag
    // mode.
    if (overPreview(client)) return HTCLIENT;
    LRESULT hit = DefWindowProcA(dialog, WM_NCHITTEST, wParam, lParam);
    // Drag mode 2 stops dragging by the caption, and mode 1 drags the window from the client area
    // while the left button is held. Mode 3 or more names a control: the client area above that
    // control's bottom edge drags the window. For example, with mode 5 and control 5's bottom at y
    // = 40, a press at y = 30 answers HTCAPTION.
    const int mode = gParams ? gParams->dialog.dragMode : 0;
    if (mode == 2 && hit == HTCAPTION) return HTCLIENT;
    if (mode == 1 && hit == HTCLIENT && keyHeld(VK_LBUTTON)) return HTCAPTION;
    if (mode >= 3 && hit == HTCLIENT) {
        const ControlSlot* slot = usedSlot(mode);
        if (slot && mainWindow(*slot) && client.y < windowRectInClient(mainWindow(*slot)).bottom)
            return HTCAPTION;
    }
    return hit;
}

// Rebuilds the preview, fires the size-end event on index 0, then redraws every child with erasing
// before refreshing the preview content.
void previewRebuilt(HWND dialog) {
    rebuildPreview();
    fireControlEvent(0, NotifySizeEnd, 0, kExitSizeMove, 0, false, 0, false);
    RedrawWindow(dialog, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
    if (!runHasError() && !gDialog.panning) refreshPreview();
}

void resized(HWND dialog, int sizeType) {
    // Sizes that arrive before the first paint, while the dialog is still being set up, are
    // ignored.
    if (!gDialog.paintedOnce || !gParams) return;
    DialogState& state = gParams->dialog;
    // The earlier state is read before it is overwritten so a restore from maximised can be
    // detected.
    const bool wasMaximised = state.maximised != 0;
    const UnitRect client = dialogClientUnits();
    state.maximised = sizeType == SIZE_MAXIMIZED ? 1 : 0;
    // Only a normal-state rectangle is remembered, so a later restore returns to it and not to the
    // maximised size.
    if (!state.maximised) rememberWindowRect(dialog);
    anchorControls(client.width, client.height);
    gDialog.resized = true;
    // The size type serves as both the event's index and its value.
    fireControlEvent(sizeType, NotifySize, sizeType, WM_SIZE, 0, false, 0, false);
    // Maximising and restoring from maximised rebuild at once. Ordinary drag-resizes only set
    // gDialog.resized and rebuild once at WM_EXITSIZEMOVE.
    if (sizeType == SIZE_MAXIMIZED || (wasMaximised && sizeType == SIZE_RESTORED)) previewRebuilt(dialog);
}

// A dialog procedure passes a message's result through DWLP_MSGRESULT; TRUE tells the dialog
// manager the message was handled.
INT_PTR answer(HWND dialog, LRESULT result) {
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
    return TRUE;
}

}  // namespace

namespace {

INT_PTR routeMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_INITDIALOG is handled before the window check because gDialog.window is not yet set at
    // that point.
    if (message == WM_INITDIALOG) return openDialog(dialog, lParam);
    // Messages for any other window are left to the system, except WM_DESTROY.
    if (dialog != gDialog.window && message != WM_DESTROY) return FALSE;
    // Every mouse message goes to the tooltip, with the message time and the current cursor
    // position, before it is handled here.
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        MSG relayed{dialog, message, wParam, lParam, DWORD(GetMessageTime()), {}};
        GetCursorPos(&relayed.pt);
        relayToTooltip(relayed);
    }
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        HWND from = reinterpret_cast<HWND>(lParam);
        if (id == IDOK || id == IDCANCEL) {
            closeDialog(dialog, id);
            return TRUE;
        }
        // The zoom buttons act only on clicks; their other notifications fall through to
        // controlCommand.
        if ((id == VEL_ITEM_ZOOM_IN || id == VEL_ITEM_ZOOM_OUT) && HIWORD(wParam) == BN_CLICKED) {
            zoomButtonClicked(id == VEL_ITEM_ZOOM_IN);
            return TRUE;
        }
        controlCommand(id, HIWORD(wParam), from);
        return TRUE;
    }
    case WM_NOTIFY: return answer(dialog, controlNotification(*reinterpret_cast<NMHDR*>(lParam)));
    case WM_HSCROLL:
    case WM_VSCROLL:
        // A null lParam means the dialog's own scroll bars, which are ignored. The high word is
        // cast to short so the thumb position keeps its sign.
        if (lParam) controlScrolled(reinterpret_cast<HWND>(lParam), LOWORD(wParam), short(HIWORD(wParam)));
        return TRUE;
    case WM_MOUSEWHEEL: wheelTurned(GET_WHEEL_DELTA_WPARAM(wParam)); return TRUE;
    case WM_TIMER: timerElapsed(dialog, wParam); return TRUE;
    case WM_MOUSEMOVE: {
        const POINT client{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The preview takes the move first, for panning. Otherwise the pointer is tracked only
        // outside the preview, and FALSE leaves default processing to the system.
        if (previewPointerMoved(client)) return TRUE;
        if (!overPreview(client)) trackPointer();
        return FALSE;
    }
    case WM_LBUTTONDOWN: return previewPointerDown({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) ? TRUE : FALSE;
    case WM_LBUTTONUP: return previewPointerUp({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) ? TRUE : FALSE;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window ends any preview drag.
        if (reinterpret_cast<HWND>(lParam) != dialog) previewCaptureLost();
        return FALSE;
    case WM_SETCURSOR: {
        // Only client-area cursor queries for the dialog itself are considered. Answering TRUE
        // stops the system from resetting the cursor the preview set.
        if (reinterpret_cast<HWND>(wParam) != dialog || LOWORD(lParam) != HTCLIENT) return FALSE;
        POINT client{};
        GetCursorPos(&client);
        ScreenToClient(dialog, &client);
        return previewSetsCursor(client) ? answer(dialog, TRUE) : FALSE;
    }
    case WM_RBUTTONDOWN: {
        const POINT client{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // A right press over the preview fires the preview's event; anywhere else it fires the
        // background's context-menu event.
        if (overPreview(client))
            fireControlEvent(kPreviewControl, NotifyPreviewRightDown, 0, message, 0, false, 0, false);
        else
            fireControlEvent(kBackgroundControl, NotifyContextMenu, 0, message, 0, false, 0, false);
        return TRUE;
    }
    case WM_RBUTTONUP:
        if (overPreview({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
            fireControlEvent(kPreviewControl, NotifyPreviewRightUp, 0, message, 0, false, 0, false);
        return FALSE;
    case WM_CONTEXTMENU: contextMenu({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return TRUE;
    case WM_NCHITTEST: return answer(dialog, hitTest(dialog, wParam, lParam));
    case WM_GETMINMAXINFO: {
        if (!gParams) return FALSE;
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        const DialogState& s = gParams->dialog;
        // Each limit applies only when both of its dimensions are positive; otherwise the system's
        // default stays.
        if (s.minTrackWidth > 0 && s.minTrackHeight > 0) info->ptMinTrackSize = {s.minTrackWidth, s.minTrackHeight};
        if (s.maxTrackWidth > 0 && s.maxTrackHeight > 0) info->ptMaxTrackSize = {s.maxTrackWidth, s.maxTrackHeight};
        return answer(dialog, 0);
    }
    case WM_SIZE: resized(dialog, int(wParam)); return FALSE;
    case WM_EXITSIZEMOVE:
        if (gDialog.resized) {
            gDialog.resized = false;
            previewRebuilt(dialog);
        }
        return FALSE;
    case WM_PAINT:
        // Marks the first paint, after which resized starts handling WM_SIZE.
        gDialog.paintedOnce = true;
        paintPreview(dialog);
        return TRUE;
    // Answering 1 tells the system the background is erased, so it does not erase it again.
    case WM_ERASEBKGND: eraseDialogBackground(reinterpret_cast<HDC>(wParam)); return answer(dialog, 1);
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
        // For these messages the brush itself is the return value; a null brush leaves the default
        // colours.
        return reinterpret_cast<INT_PTR>(controlColors(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_DRAWITEM:
        return drawControlItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam)) ? TRUE : FALSE;
    // Reached even when the window no longer matches gDialog.window, because of the early check
    // above.
    case WM_DESTROY:
        releasePreview();
        destroyDialog(dialog);
        return FALSE;
    default: return FALSE;
    }
}

// Bundles the arguments and the result so routeGuarded fits the single pointer argument that
// runGuarded takes.
struct MessageCall {
    HWND dialog;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    INT_PTR answer;
};

void routeGuarded(void* argument) {
    MessageCall& call = *static_cast<MessageCall*>(argument);
    call.answer = routeMessage(call.dialog, call.message, call.wParam, call.lParam);
}

}  // namespace

// The system calls the procedure from its own dispatch, which may swallow a
// fault there without a word (a paint's host callback that faults would
// fault again at every paint): the module's own guard catches it first.
INT_PTR CALLBACK filterDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The answer starts as FALSE and is overwritten only when routing returns.
    MessageCall call{dialog, message, wParam, lParam, FALSE};
    // A nonzero result is treated as a fault: the dialog is ended and the message is reported as
    // handled.
    if (runGuarded(routeGuarded, &call) != 0) {
        endDialogAfterFault(dialog);
        return TRUE;
    }
    return call.answer;
}

}  // namespace vel
