/*
 * Small independent window helpers: sizing a window by its client area, centring it, reading its
 * text, registering a class once, and making a font from a point size.
 */
#include "dialog_window.h"

#include <vector>

void SetClientSize(HWND window, int width, int height) {
    RECT r{0, 0, width, height};
    // The rectangle grows by the frame of the window's current styles; FALSE means the window is
    // sized without a menu bar.
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CenterOnOwner(HWND window, HWND owner) {
    RECT area, self;
    // With no owner, or when the owner's rectangle cannot be read, the screen's work area is used.
    if (!owner || !GetWindowRect(owner, &area)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    GetWindowRect(window, &self);
    const int w = self.right - self.left, h = self.bottom - self.top;
    // For an area from 0 to 1000 and a window 200 wide, x = (1000 - 200) / 2 = 400.
    SetWindowPos(window, nullptr, area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2,
                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring WindowTextOf(HWND window) {
    // One extra slot holds the terminator, so an empty text still has a valid buffer.
    std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1);
    GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return text.data();
}

bool RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background, UINT style, HICON icon) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // When the class exists this answers true at once, keeping the first call's procedure and
    // background.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &existing)) return true;
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.style = style;
    c.lpfnWndProc = procedure;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    c.hIcon = icon;
    c.hbrBackground = background;
    c.lpszClassName = name;
    return RegisterClassExW(&c) != 0;
}

HFONT CreatePointFont(const wchar_t* face, int points) {
    HDC screen = GetDC(nullptr);
    // A negative height asks for that character height. For 8 points at 96 dpi, MulDiv(8, 96, 72)
    // rounds 10.67 to 11, giving -11.
    const int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}
