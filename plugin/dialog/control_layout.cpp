// Where controls sit and whether they show: positions, states, the pages of
// tab controls and list bars, anchoring on resize.
#include <windows.h>

#include <commctrl.h>

#include <initializer_list>

#include "control_kinds.h"
#include "control_operations.h"
#include "control_state.h"
#include "control_windows.h"
#include "dialog_operations.h"
#include "dialog_state.h"
#include "plugin_globals.h"
#include "preview_pane.h"
#include "resource_ids.h"
#include "themes.h"

namespace vel {

namespace {

// These are the fixed-role indices whose windows are template items. Their records are reached
// with anySlot, so they work without being marked in use. The background, About, Cancel and OK
// indices are not among them.
bool isTemplateIndex(int index) {
    return index == kPreviewFrameControl || index == kZoomControl || index == kProgressControl ||
           index == kPreviewControl;
}

// Returns the two state bits, 1 shown and 2 enabled. A template item uses its own record's bits,
// or 0 without one. Any other control asks ctlEffectiveState, and while gParams is null it gets 0,
// hidden and disabled.
int effectiveStateOf(int index) {
    if (isTemplateIndex(index)) return anySlot(index) ? anySlot(index)->state & 3 : 0;
    return gParams ? ctlEffectiveState(*gParams, index) : 0;
}

// State 3 shows an enabled window, 1 a disabled one, and 0 or 2 hides it; SW_SHOWNA shows without
// taking activation. A null window, such as the missing label of a kind without one, is skipped.
void showAndEnable(HWND window, int state) {
    if (!window) return;
    EnableWindow(window, (state & 2) != 0);
    ShowWindow(window, (state & 1) ? SW_SHOWNA : SW_HIDE);
}

void moveTo(HWND window, const RECT& r) {
    if (window) MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void placeTemplateItems(int index, const ControlSlot& slot) {
    HWND d = gDialog.window;
    if (!d) return;
    // Record coordinates are in dialog units; r is in pixels.
    const RECT r = dialogToPixels({slot.x, slot.y, slot.width, slot.height});
    if (index == kPreviewControl) {
        moveTo(GetDlgItem(d, VEL_ITEM_PREVIEW), r);
        // The frame reaches 3 pixels left, 9 above, and 4 right and below the preview. A preview
        // at (100,50)-(300,250) gets a frame at (97,41)-(304,254).
        moveTo(GetDlgItem(d, VEL_ITEM_PREVIEW_FRAME),
               RECT{r.left - 3, r.top - 9, r.right + 4, r.bottom + 4});
    } else if (index == kZoomControl) {
        // In the template's order: "+", the readout, "-".
        moveTo(GetDlgItem(d, VEL_ITEM_ZOOM_IN), dialogToPixels({slot.x, slot.y, 12, 10}));
        // The row is always 54 by 10 units from the slot's corner. The readout starts 12 units in
        // and the minus button 42 units in, and the slot's width and height are not used.
        moveTo(GetDlgItem(d, VEL_ITEM_ZOOM_READOUT), dialogToPixels({slot.x + 12, slot.y, 30, 10}));
        moveTo(GetDlgItem(d, VEL_ITEM_ZOOM_OUT), dialogToPixels({slot.x + 42, slot.y, 12, 10}));
    } else {
        // The frame and the progress bar stretch every item they own over the slot's rectangle.
        for (HWND item : templateItemsOf(index).items) moveTo(item, r);
    }
}

// A sheet that is the control itself, or sits on one of the control's own
// pages however far down, would make showing either one show the other
// without end; so would a chain deeper than any dialog nests.
bool joinsItsOwnChain(int index, int sheetControl) {
    // Walks upward from the intended sheet through each sheet's own sheet. Example: making 5 a
    // member of 7 when 7 already sits on 5 meets 5 on the second step and refuses. A free slot or
    // a sheetControl below 0 ends the chain; sixteen steps without an end count as joining.
    constexpr int kSheetDepth = 16;
    int link = sheetControl;
    for (int depth = 0; depth < kSheetDepth; ++depth) {
        if (link == index) return true;
        const ControlSlot* slot = usedSlot(link);
        if (!slot || slot->sheetControl < 0) return false;
        link = slot->sheetControl;
    }
    return true;
}

}  // namespace

void restoreTemplateItems() {
    // The frame before the preview, which places the frame around itself.
    for (int index : {kPreviewFrameControl, kProgressControl, kZoomControl, kPreviewControl}) {
        const ControlSlot* slot = anySlot(index);
        // Width 0 means the record never got a place, so the template's layout stays. Otherwise
        // the stored place is reapplied unchanged.
        if (!slot || slot->width == 0) continue;
        setControlPosition(index, slot->x, slot->y, slot->width, slot->height);
        applyVisibility(index);
    }
}

void applyVisibility(int index) {
    ControlSlot* slot = anySlot(index);
    if (!slot) return;
    const int state = effectiveStateOf(index);
    if (index == kPreviewControl) {
        // The preview is drawn on the dialog; item 101 only marks its place.
        previewVisibilityChanged();
        return;
    }
    if (isTemplateIndex(index)) {
        for (HWND item : templateItemsOf(index).items) showAndEnable(item, state);
        return;
    }
    if (!slot->inUse) return;
    showAndEnable(mainWindow(*slot), state);
    showAndEnable(editWindow(*slot), state);
    showAndEnable(labelWindow(*slot), state);
    // Only tab controls and list bars have members. A member that is itself a sheet recurses into
    // its own members, and setControlSheet refuses loops, so the recursion ends.
    if (!isSheetKind(slot->kind)) return;
    for (int member = 0; member < kControlCount; ++member) {
        const ControlSlot& other = gParams->controls[member];
        if (member != index && other.inUse && other.sheetControl == index &&
            other.sheetPage == slot->value)
            applyVisibility(member);
    }
    // Members of the other pages hide themselves through their own rule.
    for (int member = 0; member < kControlCount; ++member) {
        const ControlSlot& other = gParams->controls[member];
        if (member != index && other.inUse && other.sheetControl == index &&
            other.sheetPage != slot->value)
            applyVisibility(member);
    }
}

// Only the low two bits are kept, so 7 is stored as 3. The previous stored state is returned, or
// -1 when the slot is free.
int setControlState(int index, int state) {
    ControlSlot* slot = isTemplateIndex(index) ? anySlot(index) : usedSlot(index);
    if (!slot) return -1;
    const int before = slot->state;
    slot->state = std::uint8_t(state & 3);
    applyVisibility(index);
    return before;
}

int setControlSheet(int index, int sheetControl, int page) {
    ControlSlot* slot = usedSlot(index);
    if (!slot) return 0;
    if (sheetControl == -1) {
        // Passing -1 detaches the control from any sheet.
        slot->sheetControl = slot->sheetPage = -1;
        applyVisibility(index);
        return 1;
    }
    const ControlSlot* sheet = usedSlot(sheetControl);
    // Fails with 0 when the target is free, is not a tab control or list bar, or would close a
    // loop.
    if (!sheet || !isSheetKind(sheet->kind) || joinsItsOwnChain(index, sheetControl)) return 0;
    slot->sheetControl = sheetControl;
    slot->sheetPage = page;
    const bool themed = controlThemed(*sheet);
    // Trackbars and group boxes always take the sheet's background. Check boxes, radio buttons and
    // owner-drawn custom buttons take it only on a themed sheet. The colour is a themed tab
    // control's body colour, or else the button face colour.
    const bool takesColour =
        slot->kind == Trackbar || slot->kind == GroupBox || slot->kind == TrackbarWithEdit ||
        (themed && (slot->kind == CheckBox || slot->kind == RadioButton ||
                    (slot->kind == CustomButton && (slot->properties & PropertyDrawItem))));
    if (takesColour) {
        std::uint32_t colour = buttonFaceColor();
        if (sheet->kind == TabControl && themed) colour = tabBodyColor(mainWindow(*sheet));
        setControlColor(index, colour);
    }
    applyVisibility(index);
    return 1;
}

int setControlAnchor(int index, std::uint32_t bits) {
    ControlSlot* slot = isTemplateIndex(index) ? anySlot(index) : usedSlot(index);
    if (!slot) return 0;
    // All ones keeps the stored bits but still re-measures against the current client size in
    // dialog units.
    if (bits != 0xFFFFFFFFu) slot->anchor = bits;
    const UnitRect client = dialogClientUnits();
    measureAnchor(*slot, client.width, client.height);
    return 1;
}

void anchorControls(int clientWidth, int clientHeight) {
    if (!gParams || !gDialog.window) return;
    // Redraw stays off while the controls move, so the dialog repaints once at the end, erasing
    // through every child.
    SendMessageA(gDialog.window, WM_SETREDRAW, FALSE, 0);
    for (int index = 0; index < kControlCount; ++index) {
        ControlSlot& slot = gParams->controls[index];
        // Skips unanchored records, free slots that are not template items, and template items
        // that were never placed.
        if (!(slot.inUse || isTemplateIndex(index)) || slot.anchor == 0) continue;
        if (isTemplateIndex(index) && slot.width == 0) continue;
        const UnitRect r = anchoredPlace(slot, clientWidth, clientHeight, index == kPreviewControl);
        setControlPosition(index, r.x, r.y, r.width, r.height);
    }
    SendMessageA(gDialog.window, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(gDialog.window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

int setControlPosition(int index, int x, int y, int width, int height) {
    ControlSlot* slot = isTemplateIndex(index) ? anySlot(index) : usedSlot(index);
    if (!slot) return 0;
    // A negative argument keeps that field: (-1, -1, 200, -1) changes only the width.
    if (x >= 0) slot->x = x;
    if (y >= 0) slot->y = y;
    if (width >= 0) slot->width = width;
    if (height >= 0) slot->height = height;
    if (isTemplateIndex(index)) {
        placeTemplateItems(index, *slot);
        if (index == kPreviewControl) previewMoved();
        return 1;
    }
    const RECT r = dialogToPixels({slot->x, slot->y, slot->width, slot->height});
    if (HWND window = mainWindow(*slot)) {
        moveTo(window, r);
        // The list view's first column takes the control's pixel width less 22.
        if (slot->kind == ListView)
            SendMessageA(window, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(r.right - r.left - 22, 0));
    }
    placeCompanions(index, *slot);
    return 1;
}

int getControlPosition(int index, int which) {
    ControlSlot* slot = isTemplateIndex(index) ? anySlot(index) : usedSlot(index);
    // which selects 0 for x, 1 for y, 2 for width and 3 for height. Anything else, or a free slot,
    // gives -1.
    if (!slot || which < 0 || which > 3) return -1;
    // While the dialog is open, the preview answers from its marker window's actual place. That
    // place is mapped to dialog client coordinates and turned back into dialog units with the
    // dialog font.
    if (index == kPreviewControl && gDialog.window) {
        HWND preview = GetDlgItem(gDialog.window, VEL_ITEM_PREVIEW);
        RECT r{};
        GetWindowRect(preview, &r);
        MapWindowPoints(nullptr, gDialog.window, reinterpret_cast<POINT*>(&r), 2);
        const FontMeasure font = dialogFontMeasure();
        const int values[4] = {pixelsToDialogX(r.left, font), pixelsToDialogY(r.top, font),
                               pixelsToDialogX(r.right - r.left, font),
                               pixelsToDialogY(r.bottom - r.top, font)};
        return values[which];
    }
    const int values[4] = {slot->x, slot->y, slot->width, slot->height};
    return values[which];
}

}  // namespace vel
