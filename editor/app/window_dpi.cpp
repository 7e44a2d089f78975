/*
 * Answers the window's own DPI through GetDpiForWindow, looked up once, when the system has it and
 * a window is given; otherwise the screen's vertical DPI, or 96 when that reads zero or less.
 */
#include "window_dpi.h"

UINT WindowDpi(HWND window) {
    // Looked up at run time: systems before Windows 10 lack the function.
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow =
        reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow && window) {
        if (const UINT dpi = getDpiForWindow(window)) return dpi;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}
