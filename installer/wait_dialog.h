// The modeless "Please wait" window shown while the hosts are searched.
#pragma once

#include <windows.h>

namespace dirwarden {

class WaitDialog {
public:
    WaitDialog(HINSTANCE module, HWND owner);
    ~WaitDialog();
    WaitDialog(const WaitDialog&) = delete;
    WaitDialog& operator=(const WaitDialog&) = delete;

    explicit operator bool() const { return window_ != nullptr; }
    // Shows `text` at once: the search that follows keeps the thread busy.
    void setText(const char* text);

private:
    HWND window_ = nullptr;
};

}  // namespace dirwarden
