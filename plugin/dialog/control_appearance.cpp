// Texts, labels, colours, themes, styles and the behaviour fields of a
// control.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <initializer_list>

#include "control_kinds.h"
#include "control_operations.h"
#include "control_record.h"
#include "control_windows.h"
#include "dialog_state.h"
#include "expand_text.h"
#include "plugin_globals.h"
#include "themes.h"

namespace vel {

namespace {

// Returned by getControlText for an index with no slot in use.
constexpr char kNotAvailable[] = "Not Available";
// The colour meaning "no background". Such controls get the stock null brush, and setControlText
// repaints what lies beneath them.
constexpr std::uint32_t kNoColor = 0xFFFFFFFF;

// The pieces of an item list, each formatted.
template <typename Add>
int forEachItem(const char* text, Add add) {
    // Splits the text at each '\n', expands each piece and passes it to add with its zero-based
    // index, then returns the count. Empty text gives no items, while a trailing newline gives a
    // final empty item: "a\nb\n" yields "a", "b" and "" for a count of 3.
    int count = 0;
    std::string raw = text;
    std::size_t start = 0;
    if (raw.empty()) return 0;
    while (true) {
        const std::size_t end = raw.find('\n', start);
        // With no newline left, the length is npos and substr takes the rest of the text.
        const std::string piece = raw.substr(start, end == std::string::npos ? end : end - start);
        add(expandText(piece.c_str()), count++);
        if (end == std::string::npos) return count;
        start = end + 1;
    }
}

// Bit 0 of the control's state in gParams; false whenever there are no parameters.
bool visible(int index) { return gParams && (gParams->controls[index].state & 1); }

// Maps the control's screen rectangle into the dialog's client area, then erases and repaints that
// part of the dialog at once, so a control with no background shows what lies beneath its new
// text.
void repaintUnder(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, gDialog.window, reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(gDialog.window, &r, TRUE);
    UpdateWindow(gDialog.window);
}

void fillList(int index, ControlSlot& slot, HWND window) {
    const bool combo = slot.kind == ComboBox;
    // Cleared first, so refilling never keeps the old items next to the new ones.
    SendMessageA(window, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
    std::size_t longest = 0;
    const int count = forEachItem(slot.text, [&](const char* piece, int) {
        longest = std::max(longest, std::strlen(piece));
        SendMessageA(window, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(piece));
    });
    if (!combo && (slot.style & WS_HSCROLL)) {
        TEXTMETRICA metrics{};
        HDC dc = GetDC(window);
        HGDIOBJ old = SelectObject(dc, dialogFont());
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        // Estimates the scroll width from the longest piece in bytes: 20 characters with an
        // average width of 7 give (20 + 2) * (7 - 2) = 110 pixels. This applies only to list boxes
        // with WS_HSCROLL.
        SendMessageA(window, LB_SETHORIZONTALEXTENT,
                     WPARAM((longest + 2) * (metrics.tmAveCharWidth - 2)), 0);
    }
    if (slot.kind == ListBar && count > 0) {
        const RECT r = dialogToPixels({slot.x, slot.y, slot.width, slot.height});
        // Shares the control's pixel width evenly among the items: 300 pixels and 4 items give
        // columns of 75.
        SendMessageA(window, LB_SETCOLUMNWIDTH, WPARAM((r.right - r.left) / count), 0);
    }
    // Reapplies the stored value after the reset, so the selection follows the record.
    setControlValue(index, slot.value);
}

void fillTabs(const ControlSlot& slot, HWND window) {
    SendMessageA(window, TCM_DELETEALLITEMS, 0, 0);
    forEachItem(slot.text, [&](const char* piece, int n) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(piece);
        SendMessageA(window, TCM_INSERTITEMA, WPARAM(n), reinterpret_cast<LPARAM>(&item));
    });
}

void fillListView(const ControlSlot& slot, HWND window) {
    SendMessageA(window, LVM_DELETEALLITEMS, 0, 0);
    forEachItem(slot.text, [&](const char* piece, int n) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = n;
        item.pszText = const_cast<char*>(piece);
        SendMessageA(window, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    });
}

// Part 1 is the edit box and any other part is the label; changePart accepts only 0 and 1.
HWND partWindow(const ControlSlot& slot, int part) {
    return part == 1 ? editWindow(slot) : labelWindow(slot);
}

// Only the bits named change: the window's own state (hidden, disabled) is
// in its style too and must survive.
void reframe(HWND window, std::uint32_t bits, bool extended, bool add) {
    // With no window, only the record has changed; the new bits take effect when the window is
    // made.
    if (!window) return;
    const int which = extended ? GWL_EXSTYLE : GWL_STYLE;
    const auto current = std::uint32_t(GetWindowLongPtrA(window, which));
    SetWindowLongPtrA(window, which, LONG_PTR(add ? (current | bits) : (current & ~bits)));
    // SWP_FRAMECHANGED makes the window recompute its frame, so the border and edge bits show at
    // once.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

// The record keeps the raw text, which is expanded only when shown. Returns 0 for an index with no
// slot in use and 1 otherwise, even when no window exists. For sliders with an edit box, the text
// is the label's.
int setControlText(int index, const char* text) {
    ControlSlot* slot = usedSlot(index);
    if (!slot) return 0;
    copyBounded(slot->text, sizeof slot->text, text);
    HWND window = mainWindow(*slot);
    switch (slot->kind) {
    case ScrollBarWithEdit:
    case TrackbarWithEdit:
        placeLabel(index, *slot);
        if (visible(index) && labelWindow(*slot)) InvalidateRect(labelWindow(*slot), nullptr, TRUE);
        return 1;
    case ListBox:
    case ComboBox:
    case ListBar:
        if (window) fillList(index, *slot, window);
        else setControlValue(index, slot->value);
        return 1;
    case TabControl:
        if (window) fillTabs(*slot, window);
        return 1;
    case ListView:
        if (window) fillListView(*slot, window);
        return 1;
    default: break;
    }
    if (!window) return 1;
    SetWindowTextA(window, expandText(slot->text));
    if (visible(index)) {
        // Transparent check boxes, radio buttons and static text do not erase their old text
        // themselves, so the dialog underneath is repainted.
        if ((slot->kind == CheckBox || slot->kind == RadioButton || slot->kind == StaticText) &&
            slot->backgroundColor == kNoColor)
            repaintUnder(window);
        else if (slot->kind == EditBox)
            UpdateWindow(window);
    }
    return 1;
}

int setControlLabel(int index, const char* text) {
    ControlSlot* slot = usedSlot(index);
    // Only combo boxes and list bars have a separate label text.
    if (!slot || (slot->kind != ComboBox && slot->kind != ListBar)) return 0;
    copyBounded(slot->labelText, sizeof slot->labelText, text);
    placeLabel(index, *slot);
    if (visible(index) && labelWindow(*slot)) {
        InvalidateRect(labelWindow(*slot), nullptr, TRUE);
        UpdateWindow(labelWindow(*slot));
    }
    return 1;
}

// Returns the record's own buffer, not a copy, so later changes to the control's text show through
// it.
const char* getControlText(int index) {
    const ControlSlot* slot = usedSlot(index);
    return slot ? slot->text : kNotAvailable;
}

// Returns 1 with the item's text in buffer and 0 otherwise. Once the arguments pass the first
// check, buffer is emptied, so a failed lookup leaves an empty string.
int getControlItemText(int index, int item, char* buffer, int bufferSize) {
    ControlSlot* slot = usedSlot(index);
    if (!slot || !buffer || bufferSize <= 0 || item < 0) return 0;
    buffer[0] = '\0';
    const bool itemKind = slot->kind == ListBox || slot->kind == ListBar || slot->kind == ComboBox ||
                          slot->kind == TabControl;
    if (!itemKind) return 0;
    HWND window = mainWindow(*slot);
    if (!window) {
        // Closed: the record holds the items the windows were filled from.
        bool found = false;
        // The item is found by its index among the pieces of the record's text; an item past the
        // last piece gives 0.
        forEachItem(slot->text, [&](const char* piece, int n) {
            if (n != item) return;
            copyBounded(buffer, std::size_t(bufferSize), piece);
            found = true;
        });
        return found ? 1 : 0;
    }
    std::string text;
    if (slot->kind == ListBox || slot->kind == ListBar || slot->kind == ComboBox) {
        const bool combo = slot->kind == ComboBox;
        // An item out of range gives LB_ERR or CB_ERR, both -1, which the check below turns into
        // 0.
        const LRESULT length = SendMessageA(window, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, item, 0);
        if (length < 0) return 0;
        // The extra character holds the terminator that the GETTEXT messages write.
        text.resize(std::size_t(length) + 1);
        SendMessageA(window, combo ? CB_GETLBTEXT : LB_GETTEXT, item, reinterpret_cast<LPARAM>(&text[0]));
    } else if (slot->kind == TabControl) {
        // Tab captions are read up to 256 characters into a 257-byte buffer, so the text always
        // ends in a terminator.
        char caption[257] = {};
        TCITEMA tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = caption;
        tab.cchTextMax = 256;
        if (!SendMessageA(window, TCM_GETITEMA, item, reinterpret_cast<LPARAM>(&tab))) return 0;
        text = caption;
    } else {
        return 0;
    }
    copyBounded(buffer, std::size_t(bufferSize), text.c_str());
    return 1;
}

// Returns the previous action, or -1 when the index has no slot in use.
int setControlAction(int index, int code) {
    ControlSlot* slot = usedSlot(index);
    if (!slot) return -1;
    const int before = slot->action;
    slot->action = code;
    return before;
}

int setControlScripted(int index, int flag) {
    // Indices from kPreviewFrameControl to kPreviewControl are looked up with anySlot, so they can
    // be flagged without being in use.
    ControlSlot* slot = (index >= kPreviewFrameControl && index <= kPreviewControl) ? anySlot(index)
                                                                                      : usedSlot(index);
    if (!slot) return 0;
    slot->scripted = flag ? -1 : 0;
    return 1;
}

int setControlColor(int index, std::uint32_t colour) {
    ControlSlot* slot = index == kPreviewControl ? anySlot(index) : usedSlot(index);
    if (!slot) return 0;
    slot->backgroundColor = colour;
    // Brushes exist only with the windows; the next opening makes one from the colour.
    if (recordHandlesLive() && slot->backgroundBrush) DeleteObject(static_cast<HBRUSH>(slot->backgroundBrush));
    slot->backgroundBrush = nullptr;
    if (dialogOpen())
        slot->backgroundBrush = colour == kNoColor ? GetStockObject(NULL_BRUSH) : CreateSolidBrush(colour);
    if (index == kPreviewControl) {
        if (gDialog.window) InvalidateRect(gDialog.window, nullptr, TRUE);
        return 1;
    }
    if (HWND window = mainWindow(*slot)) {
        if (slot->kind == Trackbar || slot->kind == TrackbarWithEdit)
            setControlRange(index, slot->minimum, slot->maximum);
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
    return 1;
}

int setControlTextColor(int index, std::uint32_t colour) {
    ControlSlot* slot = usedSlot(index);
    if (!slot) return 0;
    slot->textColor = colour;
    // setControlText copies from its argument into slot->text, so the text is copied out first to
    // keep source and destination apart. Setting it again rebuilds the control's contents with the
    // new colour.
    char text[sizeof slot->text];
    std::memcpy(text, slot->text, sizeof text);
    setControlText(index, text);
    if (HWND window = mainWindow(*slot)) InvalidateRect(window, nullptr, TRUE);
    if (HWND label = labelWindow(*slot)) InvalidateRect(label, nullptr, TRUE);
    return 1;
}

int setControlTheme(int index, int mode) {
    ControlSlot* slot = usedSlot(index);
    if (!slot && index == kZoomControl) slot = anySlot(index);
    if (!slot) return 0;
    slot->theme = mode;
    const bool themed = controlThemed(*slot);
    for (HWND window : {mainWindow(*slot), editWindow(*slot), labelWindow(*slot)}) applyTheme(window, themed);
    if (index == kZoomControl) {
        // The zoom control also themes every window among its template items.
        for (HWND item : templateItemsOf(index).items) applyTheme(item, themed);
    }
    return 1;
}

int addControlStyle(int index, std::uint32_t bits) {
    ControlSlot* slot = usedSlot(index);
    if (!slot) return 0;
    // The record keeps the added bits even when no window exists; this call only ever adds.
    slot->style |= bits;
    reframe(mainWindow(*slot), bits, false, true);
    return 1;
}

namespace {

int changePart(int index, int part, std::uint32_t bits, bool extended, bool add) {
    ControlSlot* slot = usedSlot(index);
    if (!slot || (part != 0 && part != 1)) return 0;
    // Part 1 changes the edit box's styles and part 0 the label's; extended picks which of the
    // pair changes.
    std::uint32_t& style = part == 1 ? slot->editStyle : slot->labelStyle;
    std::uint32_t& extendedStyle = part == 1 ? slot->editExtendedStyle : slot->labelExtendedStyle;
    std::uint32_t& changed = extended ? extendedStyle : style;
    changed = add ? (changed | bits) : (changed & ~bits);
    reframe(partWindow(*slot, part), bits, extended, add);
    return 1;
}

}  // namespace

// Wrappers over changePart. Extended styles can be added but, here, not removed.
int addPartStyle(int index, int part, std::uint32_t bits) { return changePart(index, part, bits, false, true); }
int removePartStyle(int index, int part, std::uint32_t bits) { return changePart(index, part, bits, false, false); }
int addPartExStyle(int index, int part, std::uint32_t bits) { return changePart(index, part, bits, true, true); }

int addControlProperties(int index, std::uint32_t bits) {
    ControlSlot* slot = index == kPreviewControl ? anySlot(index) : usedSlot(index);
    if (!slot) return -1;
    // Returns the properties from before the change, or -1 when the index has no slot in use.
    const int before = int(slot->properties);
    slot->properties |= bits;
    // Extended combo behaviour is switched on only when its bit is among those added and the combo
    // window exists.
    if (slot->kind == ComboBox && (bits & PropertyExtendedCombo) && mainWindow(*slot))
        SendMessageA(mainWindow(*slot), CB_SETEXTENDEDUI, TRUE, 0);
    return before;
}

int focusControl(int index) {
    if (index == kPreviewControl) {
        if (!gDialog.window) return 0;
        // The preview takes focus through the first of its template items.
        SetFocus(templateItemsOf(index).items[0]);
        return 1;
    }
    ControlSlot* slot = usedSlot(index);
    if (!slot || !mainWindow(*slot)) return 0;
    SetFocus(mainWindow(*slot));
    return 1;
}

}  // namespace vel
