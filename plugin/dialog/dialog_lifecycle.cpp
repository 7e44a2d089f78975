/*
 * Runs the dialog's life over the records in gParams. At the first opening, openDialog takes the
 * template's layout, records the template items and dispatches the init event. At later openings
 * it restores the stored styles, rectangle and region, and rebuilds every in-use control from its
 * saved record. closeDialog writes the window's state back for the next opening and ends the modal
 * dialog. destroyDialog kills the timers and releases control windows but keeps the records.
 * gDialog.window and gContext.dialogWindow are set at opening; closeDialog, destroyDialog and
 * endDialogAfterFault clear them. abandonDialog and endDialogAfterFault end the window when the
 * normal close cannot run.
 */
#include "dialog_lifecycle.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "context_setup.h"
#include "control_kinds.h"
#include "control_operations.h"
#include "control_windows.h"
#include "dialog_events.h"
#include "dialog_operations.h"
#include "dialog_preset_hooks.h"
#include "dialog_painting.h"
#include "dialog_state.h"
#include "events.h"
#include "error_boxes.h"
#include "expand_text.h"
#include "plugin_globals.h"
#include "preview_pane.h"
#include "resource_ids.h"
#include "script_parameters.h"
#include "themes.h"
#include "tooltips.h"
#include "update_check.h"

namespace vel {

namespace {

// First-opening client size in dialog units. Because openDialog passes x -1 with y 0, it matches
// neither of setDialogPosition's placing branches, so only the size is set.
constexpr int kFirstWidth = 485;
constexpr int kFirstHeight = 178;
constexpr UINT kFirstPreviewDelay = 100;
// Timer periods in milliseconds: the pointer timer repeats, and the first preview waits 100 ms
// after opening.
constexpr UINT kPointerPeriod = 20;
constexpr char kTabletProperty[] = "MicrosoftTabletPenServiceProperty";
// No press-and-hold, no flicks.
const HANDLE kNoPressAndHold = reinterpret_cast<HANDLE>(std::intptr_t(0x11));

// The item's rectangle is mapped from screen to dialog-client pixels, then converted to units with
// the current font measure.
UnitRect itemUnits(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    const FontMeasure font = dialogFontMeasure();
    return {pixelsToDialogX(r.left, font), pixelsToDialogY(r.top, font),
            pixelsToDialogX(r.right - r.left, font), pixelsToDialogY(r.bottom - r.top, font)};
}

// The template items as records of their reserved indices.
void recordTemplateItems(HWND dialog) {
    // Anchor 15 is left, right, top and bottom together, so the preview and its frame stretch both
    // ways; 8 is bottom only, so the progress bar and zoom button follow the lower edge.
    DialogState& state = gParams->dialog;
    struct Item {
        int index, id;
        ItemPlace* place;
        std::uint32_t anchor;
    } const items[] = {
        {kPreviewControl, VEL_ITEM_PREVIEW, &state.previewPlace, 15},
        {kPreviewFrameControl, VEL_ITEM_PREVIEW_FRAME, &state.framePlace, 15},
        {kProgressControl, VEL_ITEM_PROGRESS, &state.progressPlace, 8},
        {kZoomControl, VEL_ITEM_ZOOM_IN, &state.zoomButtonPlace, 8},
    };
    for (const Item& item : items) {
        const UnitRect r = itemUnits(dialog, item.id);
        *item.place = {r.x, r.y, r.width, r.height};
        ControlSlot& slot = gParams->controls[item.index];
        slot.x = r.x;
        slot.y = r.y;
        slot.width = r.width;
        slot.height = r.height;
        slot.state = 3;
        slot.scripted = 0;
        slot.anchor = item.anchor;
        // The anchor is stored in the slot before setControlAnchor is called with the same bits.
        setControlAnchor(item.index, item.anchor);
    }
}

void themeTemplateItems(HWND dialog) {
    // themed is read at each call; openDialog calls this again at its end to pick up a theme
    // changed during opening.
    const bool themed = gParams->dialog.themed != 0;
    for (int id : {VEL_ITEM_PROGRESS, VEL_ITEM_ZOOM_IN, VEL_ITEM_ZOOM_OUT, VEL_ITEM_PREVIEW_FRAME})
        applyTheme(GetDlgItem(dialog, id), themed);
}

// Handles a record kept from an earlier dialog (or an earlier session) would
// name windows and objects that are gone: forget them, never free them.
void forgetStaleHandles() {
    // Every slot is cleared, in use or not, before any window is made for it.
    for (ControlSlot& slot : gParams->controls) {
        slot.window = slot.editWindow = slot.labelWindow = nullptr;
        slot.backgroundBrush = nullptr;
        slot.imageDC = slot.maskDC = slot.imageBitmap = slot.imageOldObject = nullptr;
        slot.maskBitmap = slot.maskOldObject = nullptr;
    }
}

// The companion's style as it was, by the bits that differ from the new
// window's; showing and enabling stay with the control's state.
void restorePartStyle(int index, int part, std::uint32_t made, std::uint32_t saved) {
    // WS_VISIBLE and WS_DISABLED are masked out of both directions. Example: a new window with
    // WS_BORDER whose saved style lacks it loses WS_BORDER.
    const std::uint32_t kept = ~std::uint32_t(WS_VISIBLE | WS_DISABLED);
    addPartStyle(index, part, saved & ~made & kept);
    removePartStyle(index, part, made & ~saved & kept);
}

void rebuildControl(int index) {
    // A full copy is taken first because createControl refills the slot. Every saved setting is
    // then reapplied from the copy through the setters so the new windows receive it. If creation
    // fails, nothing else is reapplied.
    const ControlSlot saved = gParams->controls[index];
    gParams->controls[index].inUse = 0;
    if (!createControl(index, saved.kind, saved.text, saved.x, saved.y, saved.width, saved.height,
                       saved.style, saved.extendedStyle, saved.properties, saved.state))
        return;
    ControlSlot& slot = gParams->controls[index];
    slot.editWidth = saved.editWidth;
    slot.editHeight = saved.editHeight;
    setControlTheme(index, saved.theme);
    if (saved.sheetControl >= 0) setControlSheet(index, saved.sheetControl, saved.sheetPage);
    slot.initialValue = saved.initialValue;
    slot.defaultValue = saved.defaultValue;
    slot.divisor = saved.divisor;
    setControlRange(index, saved.minimum, saved.maximum);
    setControlLineSize(index, saved.lineSize);
    setControlPageSize(index, saved.pageSize);
    setControlAction(index, saved.action);
    if (hasEditBox(saved.kind)) {
        restorePartStyle(index, 0, slot.labelStyle, saved.labelStyle);
        restorePartStyle(index, 1, slot.editStyle, saved.editStyle);
        // Extended styles are only added, never removed; afterwards the saved values are written
        // into the record directly.
        for (int part : {0, 1}) {
            const std::uint32_t made = part ? slot.editExtendedStyle : slot.labelExtendedStyle;
            addPartExStyle(index, part, (part ? saved.editExtendedStyle : saved.labelExtendedStyle) & ~made);
        }
        slot.labelExtendedStyle = saved.labelExtendedStyle;
        slot.editExtendedStyle = saved.editExtendedStyle;
    }
    if (saved.kind == Trackbar || saved.kind == TrackbarWithEdit)
        setControlTickFrequency(index, saved.kindArea.tickFrequency);
    if (saved.kind == ComboBox || saved.kind == ListBar) setControlLabel(index, saved.labelText);
    // The value is set after the range, line and page sizes; colours, tooltip, image and anchor
    // follow.
    setControlValue(index, saved.value);
    setControlTextColor(index, saved.textColor);
    setControlColor(index, saved.backgroundColor);
    setControlTooltip(index, saved.tooltipText, 0);
    if (saved.imageName[0]) setControlImage(index, saved.imageName, saved.imageOption);
    setControlAnchor(index, saved.anchor);
    setControlScripted(index, saved.scripted);
}

// Sheets first, so that their members find their pages.
void rebuildControls() {
    // Uses a snapshot of which slots were in use, because rebuildControl clears inUse and refills
    // each slot while the loops run.
    bool wasUsed[kControlCount];
    for (int i = 0; i < kControlCount; ++i) wasUsed[i] = gParams->controls[i].inUse != 0;
    for (int i = 0; i < kControlCount; ++i)
        if (wasUsed[i] && gParams->controls[i].kind == TabControl) rebuildControl(i);
    for (int i = 0; i < kControlCount; ++i)
        if (wasUsed[i] && gParams->controls[i].kind != TabControl) rebuildControl(i);
    // Members were shown before their sheet's page was known.
    for (int i = 0; i < kControlCount; ++i)
        if (gParams->controls[i].inUse) applyVisibility(i);
}

void applyScriptValues() {
    // Only when the run has scripted controls. Values recorded at the last OK by
    // recordScriptValues replace the rebuilt values of in-use scripted controls.
    if (gContext.scriptedCount <= 0) return;
    for (int i = 0; i < kControlCount; ++i) {
        const ControlSlot& slot = gParams->controls[i];
        if (slot.inUse && slot.scripted && gScript.recorded[i]) setControlValue(i, gScript.values[i]);
    }
}

void focusOk(HWND dialog) {
    // OK's item id is kControlItemBase plus its control index. openDialog calls this twice because
    // rebuilding or the init handler may move the focus.
    if (HWND ok = GetDlgItem(dialog, kControlItemBase + kOkControl)) SetFocus(ok);
}

// Both callbacks return TRUE so the enumeration reaches every child window.
BOOL CALLBACK markForTablet(HWND window, LPARAM) {
    SetPropA(window, kTabletProperty, kNoPressAndHold);
    return TRUE;
}

BOOL CALLBACK unmarkForTablet(HWND window, LPARAM) {
    RemovePropA(window, kTabletProperty);
    return TRUE;
}

// SetWindowRgn takes ownership of the region it is given, so the stored region is copied and stays
// usable for later openings. A null handle or a non-region object gives null.
HRGN copyRegion(HRGN region) {
    if (!region || GetObjectType(region) != OBJ_REGION) return nullptr;
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    if (copy) CombineRgn(copy, region, nullptr, RGN_COPY);
    return copy;
}

// An exception is reported and the init event counts as answered 0.
int dispatchInit() {
    try {
        return dispatchEvent(EventInit, gContext);
    } catch (...) {
        showFrameworkError();
        return 0;
    }
}

}  // namespace

BOOL openDialog(HWND dialog, LPARAM creationParameter) {
    // The window handles are set first so that the setters called below act on the live dialog.
    gDialog.window = dialog;
    gContext.dialogWindow = dialog;
    // A non-null creation parameter replaces gLive; a null one leaves gLive unchanged.
    if (auto* globals = reinterpret_cast<PluginGlobals*>(creationParameter)) gLive = globals;
    gDialog.nesting = 0;
    gDialog.deferredControl = gDialog.hoveredControl = -1;
    gDialog.editInProgress = gDialog.cancelActionRan = gDialog.sheetSwitching = false;
    gDialog.paintedOnce = gDialog.resized = gDialog.readingClick = gDialog.panning = false;

    // Window classes the control kinds rely on are registered before any control is created.
    INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES |
                                               ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&init);
    createDialogTooltip();
    forgetStaleHandles();
    installPresetDialogHooks();

    DialogState& state = gParams->dialog;
    const bool first = state.firstOpening != 0;
    if (first) {
        state.windowStyle = std::uint32_t(GetWindowLongPtrA(dialog, GWL_STYLE));
        state.windowExtendedStyle = std::uint32_t(GetWindowLongPtrA(dialog, GWL_EXSTYLE));
        setDialogPosition(0, -1, 0, kFirstWidth, kFirstHeight);
        recordTemplateItems(dialog);
        themeTemplateItems(dialog);
    } else {
        // The restored style leaves out WS_VISIBLE. The stored rectangle is applied with
        // SWP_FRAMECHANGED so the restored frame styles take effect.
        SetWindowLongPtrA(dialog, GWL_STYLE, LONG_PTR(state.windowStyle & ~WS_VISIBLE));
        SetWindowLongPtrA(dialog, GWL_EXSTYLE, LONG_PTR(state.windowExtendedStyle));
        SetWindowPos(dialog, nullptr, state.windowLeft, state.windowTop,
                     state.windowRight - state.windowLeft, state.windowBottom - state.windowTop,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    // Runs before the region is set, because turning the theme on removes any window region.
    setDialogTheme(state.themed);
    if (HRGN region = copyRegion(static_cast<HRGN>(state.windowRegion)))
        SetWindowRgn(dialog, region, FALSE);
    // The new window's template items stand where the template put them.
    if (!first) restoreTemplateItems();
    rebuildPreview();
    focusOk(dialog);
    // Both zoom buttons use the stock system fixed font.
    for (int id : {VEL_ITEM_ZOOM_IN, VEL_ITEM_ZOOM_OUT})
        SendDlgItemMessageA(dialog, id, WM_SETFONT, WPARAM(GetStockObject(SYSTEM_FIXED_FONT)), FALSE);
    // Later openings rebuild from the records; only the first opening dispatches the init event,
    // so there is never both.
    if (!first) rebuildControls();
    if (first) dispatchInit();
    // Limits set while the dialog was closed are converted again now that the real styles and font
    // exist; the call clears the pending flag.
    if (gDialog.sizeLimitsPending) {
        const int* units = gDialog.pendingSizeLimits;
        setDialogSizeLimits(units[0], units[1], units[2], units[3]);
    }
    applyScriptValues();
    focusOk(dialog);

    // The rectangle is stored only when not maximised, so the restored size stays the normal one.
    if (!IsZoomed(dialog)) rememberWindowRect(dialog);
    if (state.title[0]) SetWindowTextA(dialog, expandText(state.title));
    themeTemplateItems(dialog);
    SetTimer(dialog, TimerPointer, kPointerPeriod, nullptr);
    // Codes above 10 are NT major 6 and later in getWindowsVersion's mapping.
    if (getWindowsVersion() > 10) EnumChildWindows(dialog, markForTablet, 0);
    // After a run error there is no preview. Otherwise the first preview waits for its timer, and
    // only if SetTimer fails is it refreshed at once, unless panning.
    if (!runHasError() && !SetTimer(dialog, TimerFirstPreview, kFirstPreviewDelay, nullptr) &&
        !gDialog.panning)
        refreshPreview();
    return FALSE;
}

void rememberWindowRect(HWND dialog) {
    if (!gParams) return;
    DialogState& state = gParams->dialog;
    RECT r{};
    GetWindowRect(dialog, &r);
    state.windowLeft = r.left;
    state.windowTop = r.top;
    state.windowRight = r.right;
    state.windowBottom = r.bottom;
}

void recordScriptValues() {
    if (!gParams) return;
    for (int i = 0; i < kControlCount; ++i) {
        const ControlSlot& slot = gParams->controls[i];
        // Every index copies its value; only in-use scripted controls are flagged, and
        // applyScriptValues reads only flagged ones.
        gScript.values[i] = gContext.ctl[i];
        gScript.recorded[i] = slot.inUse && slot.scripted ? 1 : 0;
    }
}

void closeDialog(HWND dialog, int command) {
    // A Cancel that did not come through ActionCancel, such as Escape or the close box, still
    // gives the Cancel control its click event.
    if (command == IDCANCEL && !gDialog.cancelActionRan)
        triggerEvent(kCancelControl, NotifyClick, 0);
    // However the dialog ends (Enter reaches here without the OK button's
    // handler), the update library it offered goes with it.
    stopUpdateCheck();
    // Enter reaches OK without a click on control 255: record all the same.
    if (command == IDOK) recordScriptValues();
    // Mouse capture from a preview drag is released before the window ends.
    if (gDialog.panning) {
        ReleaseCapture();
        gDialog.panning = false;
    }
    DialogState& state = gParams->dialog;
    saveDialogValues(gContext, *gParams);
    rememberWindowRect(dialog);
    state.maximised = IsZoomed(dialog) ? 1 : 0;
    state.windowStyle = std::uint32_t(GetWindowLongPtrA(dialog, GWL_STYLE));
    state.windowExtendedStyle = std::uint32_t(GetWindowLongPtrA(dialog, GWL_EXSTYLE));
    // Clearing firstOpening makes the next openDialog take the restore path.
    state.firstOpening = 0;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn returns ERROR when the window has no region; null is then stored.
    if (region && GetWindowRgn(dialog, region) == ERROR) {
        DeleteObject(region);
        region = nullptr;
    }
    // The previously stored region is freed only when its handle still names a region.
    if (HRGN old = static_cast<HRGN>(state.windowRegion); old && GetObjectType(old) == OBJ_REGION)
        DeleteObject(old);
    state.windowRegion = region;
    // Cleared before EndDialog, so nothing run during the end is given the closing window.
    gDialog.window = nullptr;
    gContext.dialogWindow = nullptr;
    EndDialog(dialog, command);
}

void destroyDialog(HWND dialog) {
    // Fixed timers and every user timer in range are killed, whether or not they were started.
    for (UINT_PTR timer : {UINT_PTR(TimerFirstPreview), UINT_PTR(TimerPointer), UINT_PTR(TimerWheel),
                           UINT_PTR(TimerDeferredAction)})
        KillTimer(dialog, timer);
    for (UINT_PTR timer = TimerUserFirst; timer <= TimerUserLast; ++timer) KillTimer(dialog, timer);
    EnumChildWindows(dialog, unmarkForTablet, 0);
    releaseDialogBackground();
    // The flag is raised only while the control windows are released.
    gDialog.destroying = true;
    if (gParams) {
        for (ControlSlot& slot : gParams->controls) {
            // The windows go with the dialog; the record stays for the next
            // opening. The template items' records may hold a brush too.
            if (slot.inUse || slot.backgroundBrush) releaseControlWindows(slot);
        }
    }
    gDialog.destroying = false;
    // The tooltip is only forgotten here; its window is not destroyed by this code.
    gDialog.tooltip = nullptr;
    gDialog.window = nullptr;
    gContext.dialogWindow = nullptr;
}

void abandonDialog() {
    // Stopped even when there is no window left to end.
    stopUpdateCheck();
    HWND dialog = gDialog.window;
    if (!dialog || !IsWindow(dialog)) return;
    // The modal loop that would have done both is gone with the call's frames.
    HWND owner = GetWindow(dialog, GW_OWNER);
    DestroyWindow(dialog);
    // The owner is enabled again only after the dialog window is destroyed.
    if (owner) EnableWindow(owner, TRUE);
}

void endDialogAfterFault(HWND dialog) {
    stopUpdateCheck();
    showFrameworkError();
    if (gDialog.panning) {
        ReleaseCapture();
        gDialog.panning = false;
    }
    // The handles are cleared before EndDialog; EndDialog is called only when the window still
    // exists, with -1 as the result.
    gDialog.window = nullptr;
    gContext.dialogWindow = nullptr;
    if (IsWindow(dialog)) EndDialog(dialog, -1);
}

}  // namespace vel
