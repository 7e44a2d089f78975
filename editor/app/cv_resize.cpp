#include "cv_resize.h"

#include "dialog_ids.h"
#include "dialog_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

namespace {

constexpr int kClientWidth = 226, kClientHeight = 146;

// v x to / from, to the nearest integer with halves to even.
int proportional(int v, int to, int from) {
    return static_cast<int>(std::nearbyint(static_cast<double>(v) * to / from));
}

// Only digits and backspace reach the edits.
LRESULT CALLBACK DigitsOnly(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_CHAR && !(wParam >= L'0' && wParam <= L'9') && wParam != VK_BACK) return 0;
    if (message == WM_NCDESTROY) RemoveWindowSubclass(edit, DigitsOnly, 0);
    return DefSubclassProc(edit, message, wParam, lParam);
}

// The edit's number; long texts stay above the largest side so they clamp.
int numberIn(const std::wstring& text) {
    long long v = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') break;
        v = std::min<long long>(v * 10 + (c - L'0'), 1000000000LL);
    }
    return static_cast<int>(v);
}

void setTextIfDifferent(HWND edit, int value) {
    const std::wstring text = std::to_wstring(value);
    // rewriting the same text would put the caret back at the start
    if (WindowTextOf(edit) != text) SetWindowTextW(edit, text.c_str());
}

}  // namespace

void TCVResize::ShowModalWithXY(int width, int height) {
    updatingWidth_ = updatingHeight_ = true;
    result_ = 0;
    startWidth_ = width_ = width;
    startHeight_ = height_ = height;
    outOfMemory_ = false;
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_CVRESIZE), owner_, DialogProc,
                    reinterpret_cast<LPARAM>(this));
    dialog_ = nullptr;
    if (outOfMemory_) throw std::bad_alloc();  // told by the caller, as any command's
}

INT_PTR CALLBACK TCVResize::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        reinterpret_cast<TCVResize*>(lParam)->dialog_ = dialog;
    }
    auto* self = reinterpret_cast<TCVResize*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!self) return FALSE;
    // No exception may unwind through the dialog manager: a dialog that runs
    // out of memory closes as cancelled, and ShowModalWithXY says why.
    try {
        return self->handle(message, wParam, lParam);
    } catch (const std::bad_alloc&) {
        self->outOfMemory_ = true;
        self->result_ = 0;
        EndDialog(dialog, 0);
        return TRUE;
    }
}

INT_PTR TCVResize::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: initialise(); return TRUE;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) {
                updatingWidth_ = updatingHeight_ = true;
                writeEdits();
                updatingWidth_ = updatingHeight_ = false;
            }
            return FALSE;
        case WM_COMMAND: {
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            if ((id == IDC_RESIZE_WIDTH || id == IDC_RESIZE_HEIGHT) && code == EN_CHANGE) editChanged(id);
            else if ((id == IDC_RESIZE_KEEP || id == IDC_RESIZE_SQUARE) && code == BN_CLICKED) ruleChosen();
            else if (id == IDOK) {
                width_ = std::clamp(width_, kMinSide, kMaxSide);
                height_ = std::clamp(height_, kMinSide, kMaxSide);
                result_ = 1;
                EndDialog(dialog_, IDOK);
            } else if (id == IDCANCEL) {
                result_ = 0;
                EndDialog(dialog_, IDCANCEL);
            }
            return TRUE;
        }
    }
    return FALSE;
}

// The controls' places in pixels of the 226 x 146 client area, so the
// layout holds whatever font the system puts in Tahoma's place.
void TCVResize::layoutControls() {
    const struct {
        int id, x, y, w, h;
    } places[] = {
        {IDC_RESIZE_WIDTH_LABEL, 10, 15, 44, 16}, {IDC_RESIZE_WIDTH, 58, 12, 72, 21},
        {IDC_RESIZE_HEIGHT_LABEL, 10, 42, 44, 16}, {IDC_RESIZE_HEIGHT, 58, 39, 72, 21},
        {IDOK, 150, 11, 66, 24}, {IDCANCEL, 150, 39, 66, 24},
        {IDC_RESIZE_GROUP, 8, 66, 210, 74}, {IDC_RESIZE_KEEP, 18, 78, 196, 18},
        {IDC_RESIZE_SQUARE, 18, 97, 196, 18}, {IDC_RESIZE_FREE, 18, 116, 196, 18},
    };
    for (const auto& p : places) MoveWindow(GetDlgItem(dialog_, p.id), p.x, p.y, p.w, p.h, FALSE);
    // the up-down buttons sit inside their edits' right ends again
    SendDlgItemMessageW(dialog_, IDC_RESIZE_WIDTH_SPIN, UDM_SETBUDDY,
                        reinterpret_cast<WPARAM>(GetDlgItem(dialog_, IDC_RESIZE_WIDTH)), 0);
    SendDlgItemMessageW(dialog_, IDC_RESIZE_HEIGHT_SPIN, UDM_SETBUDDY,
                        reinterpret_cast<WPARAM>(GetDlgItem(dialog_, IDC_RESIZE_HEIGHT)), 0);
}

void TCVResize::initialise() {
    SetClientSize(dialog_, kClientWidth, kClientHeight);
    layoutControls();
    CenterOnOwner(dialog_, owner_);
    for (int spin : {IDC_RESIZE_WIDTH_SPIN, IDC_RESIZE_HEIGHT_SPIN})
        SendDlgItemMessageW(dialog_, spin, UDM_SETRANGE32, kMinSide, kMaxSide);
    for (int edit : {IDC_RESIZE_WIDTH, IDC_RESIZE_HEIGHT})
        SetWindowSubclass(GetDlgItem(dialog_, edit), DigitsOnly, 0, 0);
    CheckRadioButton(dialog_, IDC_RESIZE_KEEP, IDC_RESIZE_FREE, IDC_RESIZE_KEEP);
    writeEdits();
}

void TCVResize::writeEdits() {
    const bool width = updatingWidth_, height = updatingHeight_;
    updatingWidth_ = updatingHeight_ = true;
    setTextIfDifferent(GetDlgItem(dialog_, IDC_RESIZE_WIDTH), width_);
    setTextIfDifferent(GetDlgItem(dialog_, IDC_RESIZE_HEIGHT), height_);
    updatingWidth_ = width;
    updatingHeight_ = height;
}

void TCVResize::editChanged(int id) {
    bool& updating = id == IDC_RESIZE_WIDTH ? updatingWidth_ : updatingHeight_;
    if (updating) return;
    const std::wstring text = WindowTextOf(GetDlgItem(dialog_, id));
    if (text.empty()) return;
    updating = true;
    if (id == IDC_RESIZE_WIDTH) SetWidth(numberIn(text));
    else SetHeight(numberIn(text));
    updating = false;
}

bool TCVResize::checked(int id) const { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }

void TCVResize::SetWidth(int v) { setSide(v, width_, height_, startWidth_, startHeight_); }

void TCVResize::SetHeight(int v) { setSide(v, height_, width_, startHeight_, startWidth_); }

// One side typed, the other follows by the chosen rule.
void TCVResize::setSide(int v, int& side, int& other, int startSide, int startOther) {
    if (v == side) return;
    side = std::clamp(v, kMinSide, kMaxSide);
    if (checked(IDC_RESIZE_KEEP)) other = proportional(side, startOther, startSide);
    else if (checked(IDC_RESIZE_SQUARE)) other = side;
    writeEdits();
}

// A new rule keeps the height and derives the width from it.
void TCVResize::ruleChosen() {
    if (checked(IDC_RESIZE_KEEP)) width_ = proportional(height_, startWidth_, startHeight_);
    else if (checked(IDC_RESIZE_SQUARE)) width_ = height_;
    writeEdits();
}
