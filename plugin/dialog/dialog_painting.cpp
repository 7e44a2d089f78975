/*
 * Paints the dialog's background and answers the colour and owner-draw queries of its controls.
 * eraseDialogBackground loads the background picture into a memory context on its first use and
 * keeps it in gDialog across paints. It then copies the picture plainly, tiled or stretched, or
 * falls back to a gradient or solid fill taken from the parameter block's dialog settings. The
 * preview's area is filled last with its own colour. releaseDialogBackground gives back the memory
 * context and bitmap, and the next paint reloads them. controlColors and drawControlItem find a
 * control's slot from its ID through the label and control ID ranges, each 256 wide.
 */
#include "dialog_painting.h"

#include "control_kinds.h"
#include "control_pictures.h"
#include "control_windows.h"
#include "dialog_events.h"
#include "dialog_geometry.h"
#include "dialog_services.h"
#include "dialog_state.h"
#include "error_boxes.h"
#include "plugin_globals.h"
#include "resource_ids.h"

namespace vel {

namespace {

// A slot colour equal to this counts as unset: the code then draws transparently or leaves the
// colour to the system.
constexpr std::uint32_t kNoColor = 0xFFFFFFFF;

// Loads the pending background picture into a memory context; false (and
// the picture disabled) when there is none to show.
bool backgroundReady(DialogState& state) {
    if (!state.backgroundImageEnabled || !state.backgroundImage[0]) return false;
    // A context kept from an earlier paint is reused, so the picture is loaded only once, not at
    // every paint.
    if (gDialog.backgroundDC) return true;
    HBITMAP bitmap = loadNamedBitmap(state.backgroundImage);
    if (!bitmap) {
        // The picture is switched off so a name that fails to load is not tried again at every
        // paint.
        state.backgroundImageEnabled = 0;
        return false;
    }
    HDC memory = CreateCompatibleDC(nullptr);
    if (!memory) {
        DeleteObject(bitmap);
        state.backgroundImageEnabled = 0;
        errorBox("Could not create memory DC for background image");
        return false;
    }
    gDialog.backgroundBitmap = bitmap;
    gDialog.backgroundDC = memory;
    // The replaced object is kept so releaseDialogBackground can select it back before deleting
    // the context.
    gDialog.backgroundOldObject = SelectObject(memory, bitmap);
    return true;
}

void paintPicture(HDC dc, const RECT& client, const DialogState& state) {
    BITMAP info{};
    GetObjectA(gDialog.backgroundBitmap, sizeof info, &info);
    // An empty or unreadable bitmap draws nothing, and the client area is then left unpainted.
    if (info.bmWidth <= 0 || info.bmHeight <= 0) return;
    // Mode 2 stretches over the client area, mode 1 tiles from the top-left, and any other value
    // draws one copy at the origin. For example, tiling a 200-pixel-wide picture over 500 pixels
    // draws at x = 0, 200 and 400, and the last copy is clipped.
    switch (state.backgroundImageMode) {
    case 2:
        SetStretchBltMode(dc, state.backgroundStretchMode);
        StretchBlt(dc, 0, 0, client.right, client.bottom, gDialog.backgroundDC, 0, 0, info.bmWidth,
                   info.bmHeight, SRCCOPY);
        break;
    case 1:
        for (int y = 0; y < client.bottom; y += info.bmHeight)
            for (int x = 0; x < client.right; x += info.bmWidth)
                BitBlt(dc, x, y, info.bmWidth, info.bmHeight, gDialog.backgroundDC, 0, 0, SRCCOPY);
        break;
    default:
        BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, gDialog.backgroundDC, 0, 0, SRCCOPY);
        break;
    }
}

void fillSolid(HDC dc, const RECT& r, std::uint32_t colour) {
    // The brush is created and deleted for each fill, so no brush outlives the call.
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void paintGradient(HDC dc, const RECT& client, const DialogState& state) {
    // Two equal colours need no bands, so one fill covers the area.
    if (state.gradientColor1 == state.gradientColor2) {
        fillSolid(dc, client, state.gradientColor1);
        return;
    }
    // Direction 0 stacks horizontal stripes from top to bottom; any other value lays vertical
    // stripes from left to right. Each band ends where the next one starts, so the bands meet
    // without gaps.
    const bool rows = state.gradientDirection == 0;
    const int extent = rows ? client.bottom : client.right;
    for (int band = 0; band < kGradientBands; ++band) {
        const int from = gradientBandStart(band, extent), to = gradientBandStart(band + 1, extent);
        const RECT r = rows ? RECT{0, from, client.right, to} : RECT{from, 0, to, client.bottom};
        fillSolid(dc, r, gradientBandColor(state.gradientColor1, state.gradientColor2, band));
    }
}

}  // namespace

void eraseDialogBackground(HDC dc) {
    // Without a parameter block or window nothing is painted, yet the caller still reports the
    // background as erased.
    if (!gParams || !gDialog.window) return;
    DialogState& state = gParams->dialog;
    RECT client{};
    GetClientRect(gDialog.window, &client);
    traceMessage("WM_ERASEBKGND\n nWidth = %d\n nHeight = %d\n hDC = %#x", int(client.right),
                 int(client.bottom), unsigned(reinterpret_cast<std::uintptr_t>(dc)));
    // A loadable picture takes precedence over the gradient.
    if (backgroundReady(state))
        paintPicture(dc, client, state);
    else
        paintGradient(dc, client, state);
    // The preview is filled after the background so its colour covers the picture or gradient
    // there.
    const ControlSlot& preview = gParams->controls[kPreviewControl];
    if (preview.backgroundColor != kNoColor) {
        RECT r{};
        GetWindowRect(GetDlgItem(gDialog.window, VEL_ITEM_PREVIEW), &r);
        MapWindowPoints(nullptr, gDialog.window, reinterpret_cast<POINT*>(&r), 2);
        fillSolid(dc, r, preview.backgroundColor);
    }
}

HBRUSH controlColors(HDC dc, HWND control) {
    const int id = GetDlgCtrlID(control);
    // Labels draw transparent text in their slot's colour over a null brush, so the dialog
    // background shows through.
    if (id >= kLabelItemBase && id < kLabelItemBase + 256) {
        const ControlSlot* slot = usedSlot(id - kLabelItemBase);
        if (!slot) return nullptr;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, slot->textColor);
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    if (id < kControlItemBase || id >= kControlItemBase + 256) return nullptr;
    const ControlSlot* slot = usedSlot(id - kControlItemBase);
    if (!slot) return nullptr;
    // With no colour set, scroll-bar and trackbar kinds get the default. Other kinds draw
    // transparent text but still return the slot's brush.
    if (slot->backgroundColor == kNoColor) {
        if (slot->kind == ScrollBarWithEdit || slot->kind == ScrollBar || slot->kind == TrackbarWithEdit)
            return nullptr;
        SetBkMode(dc, TRANSPARENT);
    } else {
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, slot->backgroundColor);
    }
    SetTextColor(dc, slot->textColor);
    // The brush belongs to the slot and is not deleted here.
    return static_cast<HBRUSH>(slot->backgroundBrush);
}

bool drawControlItem(const DRAWITEMSTRUCT& item) {
    const int id = int(item.CtlID);
    if (id < kControlItemBase || id >= kControlItemBase + 256) return false;
    const int index = id - kControlItemBase;
    ControlSlot* slot = usedSlot(index);
    if (!slot) return false;
    // The event fires only when the slot has the draw-item property and both low state bits are
    // set.
    if ((slot->properties & PropertyDrawItem) && (slot->state & 3) == 3)
        fireControlEvent(index, NotifyDrawItem, 0, WM_DRAWITEM, 0, false, 0, false);
    // The transparent image is redrawn only for whole-item draws, not for focus or selection-only
    // changes.
    if (slot->kind == TransparentImage && (item.itemAction & ODA_DRAWENTIRE))
        drawTransparentImage(*slot, item);
    return true;
}

void releaseDialogBackground() {
    // The old object is selected back first so the bitmap is no longer selected into the context
    // when both are deleted.
    if (gDialog.backgroundDC) {
        SelectObject(gDialog.backgroundDC, gDialog.backgroundOldObject);
        DeleteDC(gDialog.backgroundDC);
    }
    if (gDialog.backgroundBitmap) DeleteObject(gDialog.backgroundBitmap);
    // Clearing the handles makes the next backgroundReady load the picture again.
    gDialog.backgroundDC = nullptr;
    gDialog.backgroundBitmap = nullptr;
    gDialog.backgroundOldObject = nullptr;
}

}  // namespace vel
