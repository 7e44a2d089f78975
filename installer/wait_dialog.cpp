/*
 * Shows a modeless wait dialog from the module's resources for the lifetime of a WaitDialog
 * object. After showing and after each text change, it pumps the window's pending messages, so the
 * window repaints while the caller works without a message loop. Destruction sends WM_CLOSE, which
 * the dialog procedure answers by ending and destroying the window.
 */
#include "wait_dialog.h"

#include "resource_ids.h"

namespace dirwarden {

namespace {

INT_PTR CALLBACK waitProc(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) {
        EndDialog(window, 0);
        DestroyWindow(window);
        return TRUE;
    }
    return FALSE;
}

// Lets the window paint without a message loop of our own.
void paintNow(HWND window) {
    MSG message;
    // Only this window's messages are removed; other windows' messages stay queued.
    while (PeekMessageA(&message, window, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    UpdateWindow(window);
}

}  // namespace

WaitDialog::WaitDialog(HINSTANCE module, HWND owner)
    : window_(CreateDialogParamA(module, MAKEINTRESOURCEA(IDD_PLEASE_WAIT), owner, waitProc, 0)) {
    // When creation fails nothing is shown, and the destructor sends nothing.
    if (!window_) return;
    ShowWindow(window_, SW_SHOW);
    paintNow(window_);
}

WaitDialog::~WaitDialog() {
    // IsWindow skips the close when the window is already gone, for example after the user closed
    // it.
    if (window_ && IsWindow(window_)) SendMessageA(window_, WM_CLOSE, 0, 0);
}

void WaitDialog::setText(const char* text) {
    SetDlgItemTextA(window_, IDC_WAIT_TEXT, text);
    paintNow(window_);
}

}  // namespace dirwarden
