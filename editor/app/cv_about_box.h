// `TCVAboutBox`: a window without a title bar showing one centred text; a
// mouse click on the text or Enter closes it. Built at run time.
#pragma once

#include <windows.h>

#include <string>

class TCVAboutBox {
public:
    TCVAboutBox(HWND owner, const std::wstring& title, const std::wstring& text);
    ~TCVAboutBox();
    TCVAboutBox(const TCVAboutBox&) = delete;
    TCVAboutBox& operator=(const TCVAboutBox&) = delete;

    HWND Handle() const { return window_; }
    HWND Label() const { return label_; }
    // Shows the box and waits until it is closed; the owner is disabled meanwhile.
    void ShowModal();

    static constexpr int kBorderWidth = 12;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND owner_;
    HWND window_ = nullptr;
    HWND label_ = nullptr;
    HFONT font_ = nullptr;
    bool closed_ = false;
};

// The editor's own About box: "About Stillroom" with the version, the
// notice and the acknowledgements.
std::wstring EditorAboutText();
void ShowEditorAboutBox(HWND owner);
