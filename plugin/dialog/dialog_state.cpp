/*
 * Holds the dialog runtime's single shared state and the lookups its parts share: slots by index
 * from the parameter block, dialog units to pixels, the font and its measure, system colours, and
 * key and error checks. Several of them depend on whether gDialog.window is set and use fixed
 * fallbacks while the dialog is closed.
 */
#include "dialog_state.h"

#include "filter_context.h"
#include "plugin_globals.h"

namespace vel {

DialogRuntime gDialog;

ControlSlot* anySlot(int index) {
    // Null for an index outside 0 to kControlCount - 1 or when there is no parameter block.
    if (index < 0 || index >= kControlCount || !gParams) return nullptr;
    return &gParams->controls[index];
}

ControlSlot* usedSlot(int index) {
    ControlSlot* slot = anySlot(index);
    return slot && slot->inUse ? slot : nullptr;
}

bool dialogShownThisRun() { return gContext.showDialog != 0 || dialogOpen(); }

RECT dialogToPixels(const UnitRect& units) {
    RECT r{units.x, units.y, units.x + units.width, units.y + units.height};
    // An open dialog converts units through its actual font. A closed one uses fixed ratios: for
    // example, 8 units across become MulDiv(8, 6, 4) = 12 pixels, and 8 down become MulDiv(8, 13,
    // 8) = 13.
    if (gDialog.window) {
        MapDialogRect(gDialog.window, &r);
    } else {
        // The template's font measures 6 x 13 pixels on a standard display.
        r = {MulDiv(r.left, 6, 4), MulDiv(r.top, 13, 8), MulDiv(r.right, 6, 4),
             MulDiv(r.bottom, 13, 8)};
    }
    return r;
}

HFONT dialogFont() {
    if (gDialog.window) {
        if (HFONT font = reinterpret_cast<HFONT>(SendMessageA(gDialog.window, WM_GETFONT, 0, 0)))
            return font;
    }
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

FontMeasure dialogFontMeasure() {
    FontMeasure measure{0, 0};
    HDC dc = GetDC(gDialog.window);
    // Without a device context the measure stays zero in both fields.
    if (!dc) return measure;
    HGDIOBJ old = SelectObject(dc, dialogFont());
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{};
    GetTextExtentPoint32A(dc, kAlphabet, 52, &size);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(gDialog.window, dc);
    measure.alphabetWidth = size.cx;
    measure.height = metrics.tmHeight;
    return measure;
}

std::uint32_t buttonFaceColor() { return GetSysColor(COLOR_BTNFACE); }
std::uint32_t windowTextColor() { return GetSysColor(COLOR_WINDOWTEXT); }

// Either the asynchronous state or the thread's key state counts as held.
bool keyHeld(int virtualKey) { return GetAsyncKeyState(virtualKey) < 0 || GetKeyState(virtualKey) < 0; }

// With no live record the run counts as having no error.
bool runHasError() { return gLive && gLive->result != 0; }

}  // namespace vel
