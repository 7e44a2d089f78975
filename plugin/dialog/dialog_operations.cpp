/*
 * Operations the script calls on the dialog as a whole. Most store the setting in gParams->dialog
 * and return 0 when gParams is null. When the dialog is open they also apply the setting to the
 * live window; otherwise the stored value takes effect at the next opening. Sizes and places in
 * dialog units go through dialogToPixels and windowSizeFor. The file also holds the user timers, a
 * message pump for long handlers and a few system queries.
 */
#include "dialog_operations.h"

#include <algorithm>
#include <cstring>

#include "control_kinds.h"
#include "control_record.h"
#include "dialog_painting.h"
#include "dialog_state.h"
#include "expand_text.h"
#include "plugin_globals.h"
#include "resource_ids.h"
#include "themes.h"

namespace vel {

namespace {

// The client size reported while no dialog is open.
constexpr int kTemplateWidth = 485;
constexpr int kTemplateHeight = 178;
// User timers 0 to 9 map to ids from TimerUserFirst upward.
constexpr int kUserTimers = 10;

DialogState* state() { return gParams ? &gParams->dialog : nullptr; }

// Invalidates and erases every child; painting waits for the normal paint messages, unlike
// redrawDialog which paints at once.
void repaint() {
    if (gDialog.window) RedrawWindow(gDialog.window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// Window size for a client size, by the dialog's styles (while it is closed,
// those it had when it last closed; none before it ever opened).
SIZE windowSizeFor(int clientWidth, int clientHeight) {
    // AdjustWindowRectEx adds the frame for the given styles, with no menu. With no window and no
    // stored style, the window size equals the client size.
    RECT r{0, 0, clientWidth, clientHeight};
    if (gDialog.window) {
        AdjustWindowRectEx(&r, DWORD(GetWindowLongPtrA(gDialog.window, GWL_STYLE)), FALSE,
                           DWORD(GetWindowLongPtrA(gDialog.window, GWL_EXSTYLE)));
    } else if (const DialogState* s = state(); s && s->windowStyle) {
        AdjustWindowRectEx(&r, DWORD(s->windowStyle), FALSE, DWORD(s->windowExtendedStyle));
    }
    return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

UnitRect dialogClientUnits() {
    if (!gDialog.window) return {0, 0, kTemplateWidth, kTemplateHeight};
    RECT client{};
    GetClientRect(gDialog.window, &client);
    const FontMeasure font = dialogFontMeasure();
    // The current client size, measured in pixels, converted to dialog units.
    return {0, 0, pixelsToDialogX(client.right, font), pixelsToDialogY(client.bottom, font)};
}

int setDialogPosition(int relativeToScreen, int x, int y, int width, int height) {
    HWND d = gDialog.window;
    if (!d) return 0;
    RECT window{};
    GetWindowRect(d, &window);
    SIZE size{window.right - window.left, window.bottom - window.top};
    // A negative width or height keeps the current window size.
    if (width >= 0 && height >= 0) {
        const RECT client = dialogToPixels({0, 0, width, height});
        size = windowSizeFor(client.right, client.bottom);
    }
    HWND owner = GetWindow(d, GW_OWNER);
    RECT area{};
    // The area is the screen when relativeToScreen is set or there is no owner; otherwise it is
    // the owner's client area in screen pixels.
    if (relativeToScreen || !owner) {
        area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    } else {
        GetClientRect(owner, &area);
        MapWindowPoints(owner, nullptr, reinterpret_cast<POINT*>(&area), 2);
    }
    POINT place{window.left, window.top};
    if (x == -1 && y == -1) {
        // Centred across and one third down: an area 1920 wide with an 800-pixel window gives x =
        // 560.
        place.x = area.left + (area.right - area.left - size.cx) / 2;
        place.y = area.top + (area.bottom - area.top - size.cy) / 3;
        RECT work{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // Clamped to the work area. Because max is applied last, a window wider than the work area
        // is placed at its left edge.
        place.x = std::max(work.left, std::min(place.x, work.right - size.cx));
        place.y = std::max(work.top, std::min(place.y, work.bottom - size.cy));
    } else if (x >= 0 && y >= 0) {
        // Non-negative x and y are dialog-unit offsets from the area's top-left. Other pairs, such
        // as -1 with 0, keep the current place.
        const RECT offset = dialogToPixels({x, y, 0, 0});
        place = {area.left + offset.left, area.top + offset.top};
    }
    SetWindowPos(d, nullptr, place.x, place.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    return 1;
}

int setDialogSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight) {
    DialogState* s = state();
    if (!s) return 0;
    auto toWindow = [](int width, int height, std::int32_t& outWidth, std::int32_t& outHeight) {
        // Both dimensions are converted only when both are positive; a non-positive one is stored
        // as 0.
        if (width <= 0 || height <= 0) {
            outWidth = width <= 0 ? 0 : width;
            outHeight = height <= 0 ? 0 : height;
            return;
        }
        const RECT client = dialogToPixels({0, 0, width, height});
        const SIZE size = windowSizeFor(client.right, client.bottom);
        outWidth = size.cx;
        outHeight = size.cy;
    };
    toWindow(minWidth, minHeight, s->minTrackWidth, s->minTrackHeight);
    toWindow(maxWidth, maxHeight, s->maxTrackWidth, s->maxTrackHeight);
    // Closed, the conversion is an estimate; the next opening makes it exact.
    gDialog.sizeLimitsPending = gDialog.window == nullptr;
    // openDialog replays these raw unit values once the window exists.
    if (gDialog.sizeLimitsPending) {
        const int units[4] = {minWidth, minHeight, maxWidth, maxHeight};
        std::memcpy(gDialog.pendingSizeLimits, units, sizeof units);
    }
    return 1;
}

int clearDialogStyle(std::uint32_t bits) {
    DialogState* s = state();
    if (!s) return 0;
    // The stored style loses the bits even while the dialog is closed. SWP_FRAMECHANGED makes the
    // live frame follow the new style.
    s->windowStyle &= ~bits;
    if (HWND d = gDialog.window) {
        SetWindowLongPtrA(d, GWL_STYLE, GetWindowLongPtrA(d, GWL_STYLE) & ~LONG_PTR(bits));
        SetWindowPos(d, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    return 1;
}

int setDialogTitle(const char* text) {
    DialogState* s = state();
    if (!s) return 0;
    // The raw title is stored and is expanded each time it is shown, here and at every opening.
    copyBounded(s->title, sizeof s->title, text);
    if (gDialog.window) SetWindowTextA(gDialog.window, expandText(s->title));
    return 1;
}

int setDialogImage(const char* name) {
    DialogState* s = state();
    if (!s) return 0;
    copyBounded(s->backgroundImage, sizeof s->backgroundImage, name);
    s->backgroundImageEnabled = 1;
    // A new name: the picture is loaded again at the next erase.
    releaseDialogBackground();
    repaint();
    return 1;
}

// A solid colour is a gradient whose two colours are equal, with direction 0.
int setDialogColor(std::uint32_t colour) { return setDialogGradient(colour, colour, 0); }

int setDialogGradient(std::uint32_t colour1, std::uint32_t colour2, int direction) {
    DialogState* s = state();
    if (!s) return 0;
    // Only a change repaints, so repeated calls with the same values cost nothing.
    const bool changed = s->gradientColor1 != colour1 || s->gradientColor2 != colour2 ||
                         s->gradientDirection != direction;
    s->gradientColor1 = colour1;
    s->gradientColor2 = colour2;
    s->gradientDirection = direction;
    if (changed) repaint();
    return 1;
}

int setDialogImageMode(int mode, int stretchMode) {
    DialogState* s = state();
    if (!s) return 0;
    s->backgroundImageMode = mode;
    // A stretchMode of 0 keeps the current stretch mode.
    if (stretchMode != 0) s->backgroundStretchMode = stretchMode;
    repaint();
    return 1;
}

int setDialogDragMode(int mode) {
    DialogState* s = state();
    if (!s) return 0;
    s->dragMode = mode;
    return 1;
}

int setDialogTheme(int on) {
    DialogState* s = state();
    if (!s) return 0;
    s->themed = on ? 1 : 0;
    if (HWND d = gDialog.window) {
        // Turning the theme on removes the window region; turning it off leaves the region in
        // place.
        if (on) SetWindowRgn(d, nullptr, TRUE);
        applyTheme(d, on != 0);
    }
    return 1;
}

int redrawDialog() {
    if (!gDialog.window) return 0;
    RedrawWindow(gDialog.window, nullptr, nullptr,
                 RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW);
    return 1;
}

int lockDialogUpdate(int lock) {
    // 1 suspends redrawing and 0 resumes it and repaints; any other value returns -1.
    if (lock != 0 && lock != 1) return -1;
    if (!gDialog.window) return 0;
    SendMessageA(gDialog.window, WM_SETREDRAW, lock ? FALSE : TRUE, 0);
    if (!lock) repaint();
    return 1;
}

int setUserTimer(int n, int milliseconds, int start) {
    if (n < 0 || n >= kUserTimers) return 0;
    if (!gDialog.window) return 0;
    // The timer is always killed first, so a call restarts it with the new period.
    const UINT_PTR timer = TimerUserFirst + UINT_PTR(n);
    KillTimer(gDialog.window, timer);
    // A negative period becomes 0. SetTimer's result is returned as an int; any start value other
    // than 1 just stops the timer and returns n.
    if (start == 1) return int(SetTimer(gDialog.window, timer, UINT(std::max(milliseconds, 0)), nullptr));
    return n;
}

// The key state is returned unchanged, widened to int.
int asyncKeyState(int virtualKey) { return GetAsyncKeyState(virtualKey); }

// which 0 to 3 selects bits per pixel, width, height or refresh rate; anything else, or a failed
// query, gives 0.
int getDisplaySetting(int which) {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return 0;
    switch (which) {
    case 0: return int(mode.dmBitsPerPel);
    case 1: return int(mode.dmPelsWidth);
    case 2: return int(mode.dmPelsHeight);
    case 3: return int(mode.dmDisplayFrequency);
    default: return 0;
    }
}

int getWindowsVersion() {
    // Computed once, on the first call. Examples: NT 5.1 gives 9, NT 6.x gives 11, NT 10.0 gives
    // 13; unrecognised versions give 0.
    static const int version = [] {
        OSVERSIONINFOA info{};
        info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        if (!GetVersionExA(&info)) return 0;
#pragma GCC diagnostic pop
        const DWORD major = info.dwMajorVersion, minor = info.dwMinorVersion;
        switch (info.dwPlatformId) {
        case VER_PLATFORM_WIN32s: return 1;
        case VER_PLATFORM_WIN32_WINDOWS:
            if (major == 4 && minor == 0)
                return (info.szCSDVersion[1] == 'B' || info.szCSDVersion[1] == 'C') ? 3 : 2;
            if (major == 4 && minor == 10) return info.szCSDVersion[1] == 'A' ? 5 : 4;
            if (major == 4 && minor == 90) return 6;
            return 0;
        case VER_PLATFORM_WIN32_NT:
            if (major <= 4) return 7;
            if (major == 5) return minor == 0 ? 8 : minor == 1 ? 9 : minor == 2 ? 10 : 0;
            if (major == 6) return 11;
            if (major == 7) return 12;
            return 13;
        default: return 0;
        }
    }();
    return version;
}

void setHoverForAll(bool on) { gDialog.hoverForAll = on; }

int pumpMessages() {
    HWND d = gDialog.window;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is posted again so the outer loop still sees it, and pumping stops with 0.
        if (message.message == WM_QUIT) {
            PostQuitMessage(int(message.wParam));
            return 0;
        }
        if (message.message == WM_CLOSE && message.hwnd == d) {
            // The close is the user's: it ends the dialog, only the pumping stops.
            DispatchMessageA(&message);
            return 0;
        }
        // Messages for the dialog go through IsDialogMessageA for keyboard navigation; with no
        // dialog open, every message is translated and dispatched.
        if (!d || !IsDialogMessageA(d, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    // 1 means the queue was emptied without a quit or a close of the dialog.
    return 1;
}

}  // namespace vel
