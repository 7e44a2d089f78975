/*
 * Builds a borderless popup box at run time, with one centred static label sized to its text, and
 * runs its own message loop until the box is dismissed. The constructor measures the text with the
 * box's font, then sizes the label and the client area from that measure. WindowProc finds the
 * object through the pointer stored at WM_NCCREATE. It and ShowModal share closed_, which a click,
 * a close request or Enter sets; window_, cleared at WM_NCDESTROY, also ends the loop.
 * EditorAboutText assembles the product texts that ShowEditorAboutBox shows.
 */
#include "cv_about_box.h"

#include "dialog_window.h"
#include "product_texts.h"

namespace {

constexpr wchar_t kClassName[] = L"TCVAboutBox";

// Line breaks as the static control wants them.
std::wstring withCarriageReturns(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        // Each "\n" becomes "\r\n", so "a\nb" turns into "a\r\nb".
        if (c == L'\n') out += L'\r';
        out += c;
    }
    return out;
}

}  // namespace

TCVAboutBox::TCVAboutBox(HWND owner, const std::wstring& title, const std::wstring& text) : owner_(owner) {
    // A class that is already registered is reused as it is, so only the first box's registration
    // counts.
    RegisterWindowClass(kClassName, &TCVAboutBox::WindowProc, GetSysColorBrush(COLOR_BTNFACE));
    // A dialog frame without the title bar.
    window_ = CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, title.c_str(), WS_POPUP | WS_DLGFRAME, 0, 0, 100, 100,
                              owner, nullptr, GetModuleHandleW(nullptr), this);
    font_ = CreatePointFont(L"Arial", 8);
    const std::wstring shown = withCarriageReturns(text);
    // With DT_CALCRECT and an empty rectangle, DrawTextW only measures: right and bottom become
    // the text's width and height. The font is selected first so the measure matches the label.
    RECT textArea{0, 0, 0, 0};
    HDC dc = GetDC(window_);
    HGDIOBJ old = SelectObject(dc, font_);
    DrawTextW(dc, shown.c_str(), -1, &textArea, DT_CALCRECT | DT_CENTER | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(window_, dc);
    // SS_NOTIFY makes the label send STN_CLICKED, which WindowProc handles.
    label_ = CreateWindowExW(0, L"STATIC", shown.c_str(), WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOTIFY | SS_NOPREFIX,
                             kBorderWidth, kBorderWidth, textArea.right, textArea.bottom, window_, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    SendMessageW(label_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // The text is framed by 12 pixels on every side; text of 200 x 60 gives a 224 x 84 client
    // area.
    SetClientSize(window_, textArea.right + 2 * kBorderWidth, textArea.bottom + 2 * kBorderWidth);
    CenterOnOwner(window_, nullptr);  // on the screen
}

// The window is destroyed before the font so the label never holds a deleted font.
TCVAboutBox::~TCVAboutBox() {
    if (window_) DestroyWindow(window_);
    if (font_) DeleteObject(font_);
}

LRESULT CALLBACK TCVAboutBox::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The `this` passed to CreateWindowExW is stored here; messages that arrive before it find no
    // object and go straight to DefWindowProcW.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<TCVAboutBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self) {
        switch (message) {
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
                self->closed_ = true;
                return 0;
            case WM_COMMAND:
                if (reinterpret_cast<HWND>(lParam) == self->label_ && HIWORD(wParam) == STN_CLICKED) self->closed_ = true;
                return 0;
            // Closing only sets the flag; the window stays alive until the destructor runs.
            case WM_CLOSE: self->closed_ = true; return 0;
            // Clearing window_ both ends ShowModal's loop and keeps the destructor from destroying
            // the window twice.
            case WM_NCDESTROY: self->window_ = nullptr; break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void TCVAboutBox::ShowModal() {
    closed_ = false;
    // The owner is re-enabled afterwards only when this call was the one that disabled it.
    const bool ownerWasEnabled = owner_ && IsWindowEnabled(owner_);
    if (ownerWasEnabled) EnableWindow(owner_, FALSE);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    SetFocus(window_);
    MSG message;
    while (!closed_ && window_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // A WM_QUIT is posted again so the outer loop also ends; on an error (-1) the loop
            // just stops.
            if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // a press on the text closes, as does Enter wherever the focus is
        if ((message.message == WM_LBUTTONDOWN || message.message == WM_RBUTTONDOWN) && message.hwnd == label_) {
            closed_ = true;
            // Skipping dispatch keeps the press or key from reaching any window.
            continue;
        }
        if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
            closed_ = true;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The owner is enabled before the box is hidden, so it can take the activation back.
    if (ownerWasEnabled) EnableWindow(owner_, TRUE);
    if (window_) ShowWindow(window_, SW_HIDE);
    if (owner_) SetActiveWindow(owner_);
}

// This gives "Company Product, Version X", a blank line, the notice, a blank line, then the
// acknowledgements.
std::wstring EditorAboutText() {
    return std::wstring(product::kCompany) + L" " + product::kProduct + L", Version " + product::kVersion + L"\n\n" +
           product::kNotice + L"\n\n" + product::kAcknowledgements;
}

void ShowEditorAboutBox(HWND owner) {
    // The box lives on the stack, so its window and font are released as soon as ShowModal
    // returns.
    TCVAboutBox box(owner, std::wstring(L"About ") + product::kProduct, EditorAboutText());
    box.ShowModal();
}
