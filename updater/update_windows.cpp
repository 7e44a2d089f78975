/*
 * Shows the update offer as a modal dialog and answers as message boxes, both on the calling
 * thread. showOffer hands offerProcedure an OfferState pointing at the caller's text and release.
 * offerProcedure keeps it in DWLP_USER and consults isSafeBrowserAddress both before enabling
 * buttons and before any address reaches ShellExecuteA. closeUpdateWindows posts a Cancel command
 * to each top-level window of a thread, which ends the offer as Later.
 */
#include "update_windows.h"

#include <shellapi.h>

#include "browser_address.h"
#include "updater_ids.h"

namespace vel::updater {

namespace {

// Points into showOffer's arguments, which outlive the dialog because DialogBoxParamA returns only
// once it has closed.
struct OfferState {
    const std::string* text;
    const Release* release;
};

void openInBrowser(const std::string& address) {
    if (!isSafeBrowserAddress(address)) return;
    ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

INT_PTR CALLBACK offerProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    // Messages that arrive before WM_INITDIALOG, such as WM_SETFONT, find no state yet and get the
    // default handling.
    const auto* state = reinterpret_cast<const OfferState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (!state) return FALSE;
    switch (message) {
        case WM_INITDIALOG:
            SetDlgItemTextA(dialog, IDC_OFFER_TEXT, state->text->c_str());
            EnableWindow(GetDlgItem(dialog, IDC_DOWNLOAD), isSafeBrowserAddress(state->release->downloadUrl));
            if (!isSafeBrowserAddress(state->release->releaseNotesUrl))
                ShowWindow(GetDlgItem(dialog, IDC_RELEASE_NOTES), SW_HIDE);
            SetForegroundWindow(dialog);
            // Enter downloads when it can; otherwise it means Later.
            SetFocus(GetDlgItem(dialog, IsWindowEnabled(GetDlgItem(dialog, IDC_DOWNLOAD)) ? IDC_DOWNLOAD : IDCANCEL));
            // Returning FALSE keeps the focus just set instead of letting the dialog choose it.
            return FALSE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_RELEASE_NOTES: openInBrowser(state->release->releaseNotesUrl); return TRUE;
                case IDC_DOWNLOAD:
                    // Download ends the dialog only when its address can be opened; otherwise the
                    // dialog stays up.
                    if (!isSafeBrowserAddress(state->release->downloadUrl)) return TRUE;
                    openInBrowser(state->release->downloadUrl);
                    EndDialog(dialog, int(OfferAnswer::Download));
                    return TRUE;
                case IDC_SKIP_VERSION: EndDialog(dialog, int(OfferAnswer::Skip)); return TRUE;
                case IDOK:  // Enter without a default button's focus
                case IDCANCEL: EndDialog(dialog, int(OfferAnswer::Later)); return TRUE;
            }
            return FALSE;
        case WM_CLOSE: EndDialog(dialog, int(OfferAnswer::Later)); return TRUE;
    }
    return FALSE;
}

// Returning TRUE continues the enumeration to the thread's next window.
BOOL CALLBACK cancelWindow(HWND window, LPARAM) {
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return TRUE;
}

}  // namespace

OfferAnswer showOffer(HINSTANCE library, const std::string& text, const Release& release) {
    OfferState state{&text, &release};
    const INT_PTR answer = DialogBoxParamA(library, MAKEINTRESOURCEA(IDD_UPDATE_OFFER), nullptr, offerProcedure,
                                           reinterpret_cast<LPARAM>(&state));
    // Any other result, including -1 when the dialog cannot be created, counts as Later.
    return answer == int(OfferAnswer::Download) || answer == int(OfferAnswer::Skip) ? OfferAnswer(answer)
                                                                                     : OfferAnswer::Later;
}

void showMessage(const std::string& text, bool failed) {
    MessageBoxA(nullptr, text.c_str(), kUpdateCaption,
                MB_OK | MB_TOPMOST | MB_SETFOREGROUND | (failed ? MB_ICONWARNING : MB_ICONINFORMATION));
}

void closeUpdateWindows(DWORD thread) { EnumThreadWindows(thread, cancelWindow, 0); }

}  // namespace vel::updater
