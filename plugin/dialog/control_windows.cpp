// createControl, deleteControl and the windows behind each kind.
#include <initializer_list>

#include "control_windows.h"

#include <windows.h>

#include <commctrl.h>

#include <cstring>

#include "control_kinds.h"
#include "control_operations.h"
#include "control_pictures.h"
#include "control_record.h"
#include "control_state.h"
#include "dialog_state.h"
#include "expand_text.h"
#include "list_view.h"
#include "module_file.h"
#include "plugin_globals.h"
#include "resource_ids.h"
#include "tooltips.h"

namespace vel {

namespace {

// Tooltip given to the about control by createControl.
constexpr char kAboutTooltip[] = "About this filter";

// Takes a pixel rectangle and makes a child of the dialog, passing `id` as its control id.
HWND makeChild(const char* className, const char* text, DWORD style, DWORD extendedStyle,
               const RECT& r, int id) {
    return CreateWindowExA(extendedStyle, className, text, style, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, gDialog.window,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), moduleInstance(),
                           nullptr);
}

// Sets the font without redrawing.
void useDialogFont(HWND window) {
    if (window) SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont()), FALSE);
}

// Registers the common control classes needed before a trackbar, tab control or list view is
// created.
void initCommonControls() {
    INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES |
                                               ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&init);
}

// Null for kinds without a window; createControlWindows then succeeds without creating one.
const char* classOf(int kind) {
    switch (kind) {
    case ScrollBarWithEdit:
    case ScrollBar: return "SCROLLBAR";
    case Trackbar:
    case TrackbarWithEdit: return TRACKBAR_CLASSA;
    case PushButton:
    case CheckBox:
    case RadioButton:
    case GroupBox:
    case CustomButton: return "BUTTON";
    case ListBox:
    case ListBar: return "LISTBOX";
    case ComboBox: return "COMBOBOX";
    case EditBox: return "EDIT";
    case StaticText:
    case StaticKind17:
    case StaticKind18:
    case TransparentImage:
    case BitmapKind:
    case IconKind:
    case Metafile: return "STATIC";
    case TabControl: return WC_TABCONTROLA;
    case ListView: return WC_LISTVIEWA;
    default: return nullptr;
    }
}

// These bits are ORed into the caller's style, so they cannot be switched off. The list view gets
// no WS_VISIBLE.
DWORD forcedStyle(int kind) {
    const DWORD child = WS_CHILD | WS_VISIBLE;
    switch (kind) {
    case ScrollBarWithEdit:
    case ScrollBar: return child | WS_TABSTOP;
    case Trackbar:
    case TrackbarWithEdit: return child | WS_TABSTOP | TBS_BOTH | TBS_NOTICKS;
    case RadioButton:
    case GroupBox: return child;
    case PushButton:
    case CheckBox:
    case CustomButton: return child | WS_TABSTOP;
    case ListBox: return child | WS_TABSTOP | LBS_NOTIFY;
    case ListBar: return child | WS_TABSTOP | LBS_NOTIFY | LBS_MULTICOLUMN;
    case ComboBox:
    case EditBox: return child | WS_TABSTOP;
    case TransparentImage: return child | SS_OWNERDRAW;
    case TabControl: return child | WS_CLIPSIBLINGS;
    case ListView: return WS_CHILD | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_REPORT;
    default: return child;
    }
}

// Button kinds and the kinds from StaticText to Metafile get the expanded text at creation; others
// start empty.
bool shownAsFormattedText(int kind) {
    return isButtonKind(kind) || (kind >= StaticText && kind <= Metafile);
}

// Later checks override earlier ones, so with several tip properties set, right wins over left,
// which wins over bottom.
void setTrackbarTipSide(HWND window, const ControlSlot& slot) {
    if (!(slot.style & TBS_TOOLTIPS)) return;
    WPARAM side = TBTS_TOP;
    if (slot.properties & PropertyTipBottom) side = TBTS_BOTTOM;
    if (slot.properties & PropertyTipLeft) side = TBTS_LEFT;
    if (slot.properties & PropertyTipRight) side = TBTS_RIGHT;
    SendMessageA(window, TBM_SETTIPSIDE, side, 0);
}

// Companion windows come after the main window. The edit style is merged into editStyle so bits
// the caller set are kept. The label starts at 0 by 0 until placeLabel sizes it. Returning false
// makes createControl release everything.
bool createCompanions(int index, ControlSlot& slot) {
    const bool vertical = isVerticalSlider(slot.kind, slot.style);
    if (hasEditBox(slot.kind)) {
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN;
        if (vertical) style |= ES_CENTER;
        style |= WS_BORDER;
        slot.editStyle |= style;
        HWND edit = makeChild("EDIT", "", slot.editStyle, slot.editExtendedStyle,
                              dialogToPixels(companionEditRect(slot, vertical)),
                              kEditItemBase + index);
        if (!edit) return false;
        slot.editWindow = edit;
        useDialogFont(edit);
    }
    if (hasLabel(slot.kind)) {
        DWORD style = WS_CHILD | WS_VISIBLE | SS_NOTIFY;
        // A vertical slider with an edit centres its label; otherwise it is right-aligned.
        style |= (vertical && hasEditBox(slot.kind)) ? SS_CENTER : SS_RIGHT;
        style |= (slot.style & WS_BORDER) | slot.labelStyle;
        slot.labelStyle = style;
        HWND label = makeChild("STATIC", "", style, slot.labelExtendedStyle, RECT{0, 0, 0, 0},
                               kLabelItemBase + index);
        if (!label) return false;
        slot.labelWindow = label;
        useDialogFont(label);
    }
    return true;
}

// One column, 9 pixels wider than the control, with full-row selection and double buffering.
void setUpListView(HWND window, const ControlSlot& slot) {
    SendMessageA(window, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    const RECT r = dialogToPixels({slot.x, slot.y, slot.width, slot.height});
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    column.cx = r.right - r.left + 9;
    SendMessageA(window, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    replaceListViewProcedure(window);
}

}  // namespace

// Applied only when the style's SS_TYPEMASK bits are empty.
DWORD pictureStyleOf(int kind) {
    switch (kind) {
    case BitmapKind: return SS_BITMAP | SS_REALSIZEIMAGE;
    case IconKind: return SS_ICON;
    case Metafile: return SS_ENHMETAFILE;
    default: return 0;
    }
}

// With no class or no dialog window, it returns true without a window, so a record-only control
// still counts as created.
bool createControlWindows(int index, ControlSlot& slot) {
    const char* className = classOf(slot.kind);
    if (!className || !gDialog.window) return true;
    if (slot.kind == Trackbar || slot.kind == TrackbarWithEdit || slot.kind == TabControl ||
        slot.kind == ListView)
        initCommonControls();
    slot.style |= forcedStyle(slot.kind);
    if ((slot.style & SS_TYPEMASK) == 0) slot.style |= pictureStyleOf(slot.kind);
    const char* text = shownAsFormattedText(slot.kind) ? expandText(slot.text) : "";
    HWND window = makeChild(className, text, slot.style, slot.extendedStyle,
                            dialogToPixels({slot.x, slot.y, slot.width, slot.height}),
                            kControlItemBase + index);
    if (!window) return false;
    slot.window = window;
    useDialogFont(window);
    // The stock font that createControl stored is replaced with the dialog font.
    slot.font = dialogFont();
    if (slot.kind == Trackbar || slot.kind == TrackbarWithEdit) {
        SendMessageA(window, TBM_SETTICFREQ, WPARAM(slot.kindArea.tickFrequency), 0);
        setTrackbarTipSide(window, slot);
    }
    if (slot.kind == ComboBox && (slot.properties & PropertyExtendedCombo))
        SendMessageA(window, CB_SETEXTENDEDUI, TRUE, 0);
    if (slot.kind == ListView) setUpListView(window, slot);
    return createCompanions(index, slot);
}

// When record handles are not live, they are only cleared, and nothing is destroyed or deleted.
// Otherwise the picture goes first, then the edit, label and main window. IsWindow skips windows
// that are already gone.
void releaseControlWindows(ControlSlot& slot) {
    if (!recordHandlesLive()) {
        slot.window = slot.editWindow = slot.labelWindow = slot.backgroundBrush = nullptr;
        return;
    }
    releaseControlPicture(slot);
    for (NativeHandle* handle : {&slot.editWindow, &slot.labelWindow, &slot.window}) {
        if (*handle && IsWindow(static_cast<HWND>(*handle))) DestroyWindow(static_cast<HWND>(*handle));
        *handle = nullptr;
    }
    if (slot.backgroundBrush) DeleteObject(static_cast<HBRUSH>(slot.backgroundBrush));
    slot.backgroundBrush = nullptr;
}

// Edit kinds label with slot.text and others with labelText, measured in the label's own font. The
// measured size is stored in kindArea. A vertical slider with an edit centres the label on the
// control as if shifted 10 units up. Otherwise the label's right edge sits 5 units left of the
// control. A combo box is offset 4 pixels down; other kinds are centred, so a 20-pixel control
// with 13-pixel text gets (20 - 13) / 2 = 3.
void placeLabel(int index, ControlSlot& slot) {
    const bool labelFromText = hasEditBox(slot.kind);
    const char* shown = expandText(labelFromText ? slot.text : slot.labelText);
    char text[kExpandedTextSize];
    copyBounded(text, sizeof text, shown);
    HWND label = labelWindow(slot);
    if (!label) return;
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    slot.kindArea.labelText.width = size.cx;
    slot.kindArea.labelText.height = size.cy;

    const RECT control = dialogToPixels({slot.x, slot.y, slot.width, slot.height});
    int left, top;
    if (labelFromText && isVerticalSlider(slot.kind, slot.style)) {
        const RECT above = dialogToPixels({slot.x, slot.y - 10, slot.width, slot.height});
        left = above.left + (above.right - above.left - size.cx) / 2;
        top = above.top;
    } else {
        left = dialogToPixels({slot.x - 5, slot.y, 0, 0}).left - size.cx;
        top = control.top + (slot.kind == ComboBox ? 4 : ((control.bottom - control.top) - size.cy) / 2);
    }
    SetWindowTextA(label, text);
    MoveWindow(label, left, top, size.cx, size.cy, TRUE);
    (void)index;
}

void placeCompanions(int index, ControlSlot& slot) {
    if (HWND edit = editWindow(slot)) {
        const RECT r = dialogToPixels(companionEditRect(slot, isVerticalSlider(slot.kind, slot.style)));
        MoveWindow(edit, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    if (labelWindow(slot)) placeLabel(index, slot);
}

// Only the template indices have items; every other index returns three nulls.
TemplateItems templateItemsOf(int index) {
    TemplateItems found{{nullptr, nullptr, nullptr}};
    if (!gDialog.window) return found;
    HWND d = gDialog.window;
    switch (index) {
    case kPreviewFrameControl: found.items[0] = GetDlgItem(d, VEL_ITEM_PREVIEW_FRAME); break;
    case kZoomControl:
        found.items[0] = GetDlgItem(d, VEL_ITEM_ZOOM_READOUT);
        found.items[1] = GetDlgItem(d, VEL_ITEM_ZOOM_OUT);
        found.items[2] = GetDlgItem(d, VEL_ITEM_ZOOM_IN);
        break;
    case kProgressControl: found.items[0] = GetDlgItem(d, VEL_ITEM_PROGRESS); break;
    case kPreviewControl: found.items[0] = GetDlgItem(d, VEL_ITEM_PREVIEW); break;
    default: break;
    }
    return found;
}

// Order matters here. A control in use is deleted and leftover handles released, then the record
// is defined. The brush is created only while the dialog is open. If the windows fail, everything
// is released and 0 is returned. inUse is set before the setters below, which find the slot
// through usedSlot.
int createControl(int index, int kind, const char* text, int x, int y, int width, int height,
                  std::uint32_t style, std::uint32_t extendedStyle, std::uint32_t properties,
                  int state) {
    ControlSlot* slot = anySlot(index);
    if (!slot) return 0;
    if (slot->inUse) deleteControl(index);
    releaseControlWindows(*slot);
    defineControlRecord(*slot, index,
                        {kind, text, x, y, width, height, style, extendedStyle, properties, state},
                        buttonFaceColor(), windowTextColor());
    const bool buttonFaceBrush = kind == Trackbar || kind == ListBox || kind == TrackbarWithEdit ||
                                 kind == ListBar;
    if (dialogOpen())
        slot->backgroundBrush = buttonFaceBrush ? CreateSolidBrush(buttonFaceColor())
                                                : GetStockObject(NULL_BRUSH);
    slot->font = GetStockObject(DEFAULT_GUI_FONT);
    if (!createControlWindows(index, *slot)) {
        releaseControlWindows(*slot);
        return 0;
    }
    slot->inUse = 1;
    setControlTheme(index, slot->theme);
    // The new control starts outside any sheet control and sheet page.
    slot->sheetControl = slot->sheetPage = -1;
    // setControlRange also reapplies the current value.
    setControlRange(index, slot->minimum, slot->maximum);
    setControlLineSize(index, slot->lineSize);
    setControlPageSize(index, slot->pageSize);
    if (kind == ComboBox || kind == ListBox || kind == ListBar || kind == TabControl ||
        kind == ListView || hasEditBox(kind))
        setControlText(index, slot->text);
    // The initial value is applied after the list texts, so the items to select already exist.
    setControlValue(index, slot->initialValue);
    setControlState(index, slot->state);
    setControlAnchor(index, 2);
    if (index == kAboutControl) setControlTooltip(index, kAboutTooltip, 0);
    return 1;
}

int deleteControl(int index) {
    // Template items are destroyed and the slot's state is zeroed, while inUse is left unchanged.
    // The preview control is never deleted but still reports 1.
    if (index == kPreviewFrameControl || index == kZoomControl || index == kProgressControl) {
        for (HWND item : templateItemsOf(index).items)
            if (item) DestroyWindow(item);
        if (ControlSlot* slot = anySlot(index)) slot->state = 0;
        return 1;
    }
    if (index == kPreviewControl) return 1;
    ControlSlot* slot = usedSlot(index);
    if (!slot) return 0;
    removeControlTooltip(index);
    releaseControlWindows(*slot);
    slot->inUse = 0;
    return 1;
}

// Three fixed indices report fixed kinds; any other index reports 0 for a free slot.
int getControlKind(int index) {
    switch (index) {
    case kPreviewControl: return PreviewKind;
    case kProgressControl: return ProgressBarKind;
    case kZoomControl: return ZoomKind;
    default: break;
    }
    const ControlSlot* slot = usedSlot(index);
    return slot ? slot->kind : 0;
}

}  // namespace vel
