/*
 * A small topmost pop-up centred on the primary screen shows a line of text above a progress bar;
 * it is built once, hidden, and Show and Hide toggle it. SetProgress keeps it painted during long
 * work on the window thread by having ProcessPaintMessages dispatch paint messages only.
 */
#include "progress_form.h"

#include "dialog_window.h"

#include <commctrl.h>

namespace {

// Sizes in pixels: the window is 4+246+4 = 254 wide and 4+16+4+12+4 = 40 high, so the bar's top is
// 40-4-12 = 24.
constexpr int kBorder = 4, kLabelWidth = 246, kLabelHeight = 16, kBarHeight = 12;
constexpr wchar_t kClassName[] = L"TProgressForm";

}  // namespace

TProgressForm::TProgressForm() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    // With DefWindowProcW as its procedure the window has only default behaviour, on the
    // button-face colour.
    RegisterWindowClass(kClassName, DefWindowProcW, GetSysColorBrush(COLOR_BTNFACE));
    const int width = kBorder + kLabelWidth + kBorder;
    const int height = kBorder + kLabelHeight + kBorder + kBarHeight + kBorder;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2, top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, L"", WS_POPUP, left, top, width, height,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    font_ = CreatePointFont(L"Tahoma", 8);
    label_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_CENTER, kBorder, kBorder, kLabelWidth,
                             kLabelHeight, window_, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(label_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, kBorder,
                           height - kBorder - kBarHeight, kLabelWidth, kBarHeight, window_, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

TProgressForm::~TProgressForm() {
    if (window_) DestroyWindow(window_);
    if (font_) DeleteObject(font_);
}

void TProgressForm::SetText(const std::wstring& text) { SetWindowTextW(label_, text.c_str()); }

// The range is set again on each call, so `total` may change between calls; done 3 of total 12
// fills a quarter.
void TProgressForm::SetProgress(int done, int total) {
    SendMessageW(bar_, PBM_SETRANGE32, 0, total);
    SendMessageW(bar_, PBM_SETPOS, done, 0);
    ProcessPaintMessages();
}

void TProgressForm::Show() { ShowWindow(window_, SW_SHOW); }

void TProgressForm::Hide() { ShowWindow(window_, SW_HIDE); }

void ProcessPaintMessages() {
    MSG message;
    // Peeking removes a pending quit, so it is posted again for the main loop to see, and nothing
    // is painted on that call.
    if (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return;
    }
    // A window whose painting never validates it would come back for ever;
    // a generous bound keeps a long run moving.
    for (int i = 0; i < 1000 && PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
        DispatchMessageW(&message);
}
