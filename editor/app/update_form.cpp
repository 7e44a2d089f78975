/*
 * Shows a modeless dialog listing each product under kProductsKey, in the current user's registry,
 * that has the update subkey, ticked when its switch value reads "1", and writes the ticks back on
 * OK. The constructor creates it from its resource and hands this object to DialogProc, which
 * keeps it in the window's user data from WM_INITDIALOG on, lays out the list and button, and
 * clears dialog_ on WM_NCDESTROY. Populate and SaveUpdateCheckSettings need the window, so they
 * work only while it is open.
 */
#include "update_form.h"

#include "registry_key.h"
#include "subkey_names.h"

#include "dialog_ids.h"
#include "dialog_window.h"

#include <commctrl.h>

namespace {

constexpr int kClientWidth = 315, kClientHeight = 259;
constexpr RECT kListArea{8, 8, 8 + 297, 8 + 209};
constexpr wchar_t kUpdateSubkey[] = L"\\WinSparkle";
constexpr wchar_t kSwitch[] = L"CheckForUpdates";

std::wstring switchKeyOf(const std::wstring& product) {
    return std::wstring(TUpdateForm::kProductsKey) + L"\\" + product + kUpdateSubkey;
}

bool switchIsOn(const std::wstring& product) {
    RegistryKey key(HKEY_CURRENT_USER, switchKeyOf(product), KEY_READ);
    if (!key) return false;
    wchar_t value[8] = {};
    // size keeps one character free for the terminator set below, so at most seven characters are
    // read; a stored "1" with its terminator gives size 4, and value[2] ends the text.
    DWORD type = 0, size = sizeof value - sizeof(wchar_t);
    if (RegQueryValueExW(key.get(), kSwitch, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    value[size / sizeof(wchar_t)] = L'\0';
    return std::wstring(value) == L"1";
}

}  // namespace

TUpdateForm::TUpdateForm(HWND parent) : parent_(parent) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    // WM_INITDIALOG is handled before this returns, so the list already has check boxes when the
    // caller populates it.
    dialog_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_UPDATEFORM), parent, DialogProc,
                                 reinterpret_cast<LPARAM>(this));
}

TUpdateForm::~TUpdateForm() {
    if (dialog_) DestroyWindow(dialog_);
}

HWND TUpdateForm::CheckListBox() const { return dialog_ ? GetDlgItem(dialog_, IDC_UPDATE_LIST) : nullptr; }

void TUpdateForm::Show() {
    if (dialog_) ShowWindow(dialog_, SW_SHOW);
}

void TUpdateForm::addItem(const std::wstring& name, bool checked) {
    HWND list = CheckListBox();
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<wchar_t*>(name.c_str());
    const int index = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    ListView_SetCheckState(list, index, checked);
}

void TUpdateForm::Populate() {
    HWND list = CheckListBox();
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    RegistryKey products(HKEY_CURRENT_USER, kProductsKey, KEY_READ);
    if (!products) return;
    std::vector<std::wstring> names;
    // A product without the update subkey is left out; one whose switch value is missing or not
    // "1" shows unticked.
    for (const std::wstring& name : SubkeyNames(products.get()))
        if (RegistryKey(HKEY_CURRENT_USER, switchKeyOf(name), KEY_READ)) names.push_back(name);
    for (const std::wstring& product : names) addItem(product, switchIsOn(product));
}

void TUpdateForm::SaveUpdateCheckSettings() {
    HWND list = CheckListBox();
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t name[256] = {};
        ListView_GetItemText(list, i, 0, name, 256);
        // An item whose key has gone since Populate is skipped; the byte count below covers the
        // digit and its terminator.
        RegistryKey key(HKEY_CURRENT_USER, switchKeyOf(name), KEY_READ | KEY_WRITE);  // never created here
        if (!key) continue;
        const wchar_t* value = ListView_GetCheckState(list, i) ? L"1" : L"0";
        RegSetValueExW(key.get(), kSwitch, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), 2 * sizeof(wchar_t));
    }
}

INT_PTR CALLBACK TUpdateForm::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages before WM_INITDIALOG find no object stored and get default handling; lParam there
    // is the pointer given to CreateDialogParamW.
    if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    auto* self = reinterpret_cast<TUpdateForm*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!self) return FALSE;
    switch (message) {
        case WM_INITDIALOG: {
            self->dialog_ = dialog;
            SetClientSize(dialog, kClientWidth, kClientHeight);
            HWND list = GetDlgItem(dialog, IDC_UPDATE_LIST);
            MoveWindow(list, kListArea.left, kListArea.top, kListArea.right - kListArea.left,
                       kListArea.bottom - kListArea.top, FALSE);
            ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
            LVCOLUMNW column{};
            column.mask = LVCF_WIDTH;
            column.cx = kListArea.right - kListArea.left - GetSystemMetrics(SM_CXVSCROLL) - 4;
            SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
            RECT ok;
            GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
            const int okWidth = ok.right - ok.left, okHeight = ok.bottom - ok.top;
            // A 23-pixel-high button gets top 217 + (259 - 217 - 23) / 2 = 226, centred in the
            // band below the list.
            MoveWindow(GetDlgItem(dialog, IDOK), (kClientWidth - okWidth) / 2,
                       kListArea.bottom + (kClientHeight - kListArea.bottom - okHeight) / 2, okWidth, okHeight, FALSE);
            CenterOnOwner(dialog, self->parent_);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                self->SaveUpdateCheckSettings();
                DestroyWindow(dialog);
            } else if (LOWORD(wParam) == IDCANCEL) {
                DestroyWindow(dialog);  // the system menu's Close
            }
            return TRUE;
        // Clearing dialog_ makes Handle() answer null and keeps the destructor from destroying the
        // window again.
        case WM_NCDESTROY: self->dialog_ = nullptr; return FALSE;
    }
    return FALSE;
}
