// `TUpdateForm`: "Auto Update Check Settings". Lists the maker's products
// that keep an update-check switch ("CheckForUpdates" under the product's
// "WinSparkle" key, current user) and writes the ticks back on OK.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class TUpdateForm {
public:
    // Created hidden with `parent` as owner; shown without waiting by Show().
    explicit TUpdateForm(HWND parent);
    ~TUpdateForm();
    TUpdateForm(const TUpdateForm&) = delete;
    TUpdateForm& operator=(const TUpdateForm&) = delete;

    HWND Handle() const { return dialog_; }  // null once closed
    HWND CheckListBox() const;

    void Populate();
    void SaveUpdateCheckSettings();
    void Show();

    static constexpr wchar_t kProductsKey[] = L"SOFTWARE\\corvanthelmist";

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void addItem(const std::wstring& name, bool checked);

    HWND parent_;
    HWND dialog_ = nullptr;
};
