/*
 * Draws one bitmap into a child window at a chosen scale, centred when it fits and scrolled when
 * it does not, and turns the window's mouse, wheel and key messages into the public callbacks. The
 * static window procedure finds the object through the window's user data, which is set on
 * WM_NCCREATE from the creation parameter. Every change of scale, mode, scroll or bitmap goes
 * through layout(), which clamps scroll_ and sets both bars, and then asks for a repaint. Painting
 * builds the whole client area in one pixel buffer and copies it to the screen in a single call.
 */
#include "img_view32.h"

#include "dialog_window.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

// Registered with CS_DBLCLKS in the constructor; without it the window would get no double-click
// messages for handle() to turn into OnDblClick.
constexpr wchar_t kClassName[] = L"TImgView32";
constexpr int kLineStep = 16;

// Any message not named here, including both left-button ones, gives Left.
TMouseButton buttonOf(UINT message) {
    switch (message) {
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP: return TMouseButton::Right;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP: return TMouseButton::Middle;
        default: return TMouseButton::Left;
    }
}

}  // namespace

// The window is created with `this` as its creation parameter, so WindowProc sets window_ while
// CreateWindowExW is still running. The arrow is the cursor until SetCursor replaces it.
TImgView32::TImgView32(HWND parent, const RECT& area) : cursor_(LoadCursorW(nullptr, IDC_ARROW)) {
    RegisterWindowClass(kClassName, &TImgView32::WindowProc, nullptr, CS_DBLCLKS);
    window_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | WS_CLIPSIBLINGS,
                              area.left, area.top, area.right - area.left, area.bottom - area.top, parent, nullptr,
                              GetModuleHandleW(nullptr), this);
    // A change the bitmap reports can alter its size, so the bars are recomputed before the
    // repaint is asked for.
    bitmap_.OnChange = [this](TBitmap32&, const RECT&) {
        layout();
        Invalidate();
    };
    layout();
}

// The window may already have gone with its parent, and WM_NCDESTROY has then set window_ to null.
// Clearing the user data first sends the messages DestroyWindow produces to DefWindowProcW instead
// of to this object.
TImgView32::~TImgView32() {
    if (window_ && IsWindow(window_)) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

// Zero, negative and unchanged scales are ignored.
void TImgView32::SetScale(double scale) {
    if (scale <= 0 || scale == scale_) return;
    // keep the view's centre on the same image point
    const SIZE client = clientSize();
    // Example: client 400 wide, scroll_.x 100, scale 1 to 2. The centre lies at 100 + 200 = 300
    // scaled pixels and becomes 600, so the new scroll is 600 - 200 = 400. layout() then clamps it
    // to the new range.
    const double ratio = scale / scale_;
    scroll_.x = static_cast<LONG>(std::lround((scroll_.x + client.cx / 2.0) * ratio - client.cx / 2.0));
    scroll_.y = static_cast<LONG>(std::lround((scroll_.y + client.cy / 2.0) * ratio - client.cy / 2.0));
    scale_ = scale;
    layout();
    Invalidate();
}

void TImgView32::SetScaleMode(TScaleMode mode) {
    scaleMode_ = mode;
    layout();
    Invalidate();
}

void TImgView32::SetResampler(imaging::DisplayResampler resampler) {
    resampler_ = resampler;
    Invalidate();
}

void TImgView32::Scroll(int dx, int dy) {
    scroll_.x += dx;
    scroll_.y += dy;
    layout();
    Invalidate();
}

void TImgView32::Invalidate() { InvalidateRect(window_, nullptr, FALSE); }

void TImgView32::Repaint() {
    Invalidate();
    UpdateWindow(window_);
}

// The new cursor shows at once only when the pointer is over this window; otherwise WM_SETCURSOR
// applies it when the pointer arrives.
void TImgView32::SetCursor(HCURSOR cursor) {
    cursor_ = cursor;
    POINT p;
    GetCursorPos(&p);
    if (WindowFromPoint(p) == window_) ::SetCursor(cursor_);
}

// The size is rounded and never below 1 on either side, so an empty bitmap still gives a 1 by 1
// area. Example: 300 by 200 at scale 1.5 gives 450 by 300.
SIZE TImgView32::scaledSize() const {
    const double s = ShownScale();
    return {std::max<LONG>(1, static_cast<LONG>(std::lround(bitmap_.Width() * s))),
            std::max<LONG>(1, static_cast<LONG>(std::lround(bitmap_.Height() * s)))};
}

SIZE TImgView32::clientSize() const {
    RECT r;
    GetClientRect(window_, &r);
    return {r.right, r.bottom};
}

// Each axis is handled alone. An image no larger than the client is centred; otherwise it starts
// at minus the scroll position. Example: 300 wide in a 500-wide client lands at x = 100.
POINT TImgView32::imageOrigin() const {
    const SIZE image = scaledSize(), client = clientSize();
    return {image.cx <= client.cx ? (client.cx - image.cx) / 2 : -scroll_.x,
            image.cy <= client.cy ? (client.cy - image.cy) / 2 : -scroll_.y};
}

void TImgView32::layout() {
    const SIZE image = scaledSize(), client = clientSize();
    // The scroll position runs from 0 to image minus client, and is 0 when the image fits.
    scroll_.x = std::clamp<LONG>(scroll_.x, 0, std::max<LONG>(0, image.cx - client.cx));
    scroll_.y = std::clamp<LONG>(scroll_.y, 0, std::max<LONG>(0, image.cy - client.cy));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    // SIF_DISABLENOSCROLL keeps both bars shown, only disabled, when the image fits, so the corner
    // that drawSizeGrip fills stays between two bars.
    info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    // A range of 0 to image-1 with a page as wide as the client lets the thumb reach image minus
    // client, the same limit the clamp above uses.
    info.nMax = image.cx - 1;
    info.nPage = static_cast<UINT>(std::max<LONG>(0, client.cx));
    info.nPos = scroll_.x;
    SetScrollInfo(window_, SB_HORZ, &info, TRUE);
    info.nMax = image.cy - 1;
    info.nPage = static_cast<UINT>(std::max<LONG>(0, client.cy));
    info.nPos = scroll_.y;
    SetScrollInfo(window_, SB_VERT, &info, TRUE);
}

void TImgView32::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    // With no memory for the frame the pane is only cleared: an exception
    // must not unwind through the system's frames.
    try {
        drawFrame(dc);
    } catch (const std::bad_alloc&) {
        FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    EndPaint(window_, &ps);
}

void TImgView32::drawFrame(HDC dc) {
    const SIZE client = clientSize();
    if (client.cx <= 0 || client.cy <= 0) return;
    // One 32-bit pixel for each client pixel; the whole frame is composed here before anything
    // reaches the screen.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(client.cx) * client.cy);
    const POINT origin = imageOrigin();
    if (bitmap_.Width() > 0 && bitmap_.Height() > 0) {
        imaging::renderView(bitmap_, ShownScale(), origin.x, origin.y, resampler_, pixels.data(), client.cx,
                            client.cy);
    } else {
        std::fill(pixels.begin(), pixels.end(), imaging::kViewBackground);
    }
    BITMAPINFO info = topDownInfo(client.cx, client.cy);
    // One copy of the whole frame, together with WM_ERASEBKGND returning 1, means no pixel is
    // drawn twice.
    SetDIBitsToDevice(dc, 0, 0, client.cx, client.cy, 0, 0, 0, client.cy, pixels.data(), &info, DIB_RGB_COLORS);
}

void TImgView32::scrollBarMessage(int bar, WPARAM wParam) {
    const SIZE client = clientSize();
    const int page = bar == SB_HORZ ? client.cx : client.cy;
    LONG& position = bar == SB_HORZ ? scroll_.x : scroll_.y;
    switch (LOWORD(wParam)) {
        case SB_LINELEFT: position -= kLineStep; break;
        case SB_LINERIGHT: position += kLineStep; break;
        case SB_PAGELEFT: position -= page; break;
        case SB_PAGERIGHT: position += page; break;
        // The position is read through GetScrollInfo to get its full 32-bit value, because the
        // message itself carries only 16 bits of it.
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(window_, bar, &info);
            position = info.nTrackPos;
            break;
        }
        case SB_LEFT: position = 0; break;
        // A position past any range, which layout() brings down to image minus client.
        case SB_RIGHT: position = LONG_MAX / 2; break;
        default: return;
    }
    layout();
    Invalidate();
}

// The corner between the two scroll bars carries a size grip.
void TImgView32::drawSizeGrip() {
    // A window DC is needed because the corner lies outside the client area.
    HDC dc = GetWindowDC(window_);
    if (!dc) return;
    RECT window, client;
    GetWindowRect(window_, &window);
    GetClientRect(window_, &client);
    POINT corner{client.right, client.bottom};
    ClientToScreen(window_, &corner);
    // The client's bottom-right corner, taken into window coordinates, is where the two bars meet.
    // The grip runs one bar's width by the other's height from there.
    RECT grip{corner.x - window.left, corner.y - window.top, corner.x - window.left + GetSystemMetrics(SM_CXVSCROLL),
              corner.y - window.top + GetSystemMetrics(SM_CYHSCROLL)};
    FillRect(dc, &grip, GetSysColorBrush(COLOR_BTNFACE));
    DrawFrameControl(dc, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    ReleaseDC(window_, dc);
}

LRESULT CALLBACK TImgView32::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* created = static_cast<TImgView32*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        created->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* view = reinterpret_cast<TImgView32*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!view) return DefWindowProcW(window, message, wParam, lParam);
    // After WM_NCDESTROY the handle is no longer valid; clearing window_ stops the destructor from
    // destroying it again.
    if (message == WM_NCDESTROY) {
        view->window_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return view->handle(message, wParam, lParam);
}

LRESULT TImgView32::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (message) {
        case WM_PAINT: paint(); return 0;
        // The background counts as erased because drawFrame covers the whole client.
        case WM_ERASEBKGND: return 1;
        case WM_NCPAINT: {
            // The system draws the frame and bars first, and the grip is painted over the corner
            // they leave.
            const LRESULT r = DefWindowProcW(window_, message, wParam, lParam);
            drawSizeGrip();
            return r;
        }
        case WM_SIZE: layout(); Invalidate(); return 0;
        case WM_HSCROLL: scrollBarMessage(SB_HORZ, wParam); return 0;
        case WM_VSCROLL: scrollBarMessage(SB_VERT, wParam); return 0;
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT) {
                ::SetCursor(cursor_);
                return TRUE;
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // Focus brings the key events here. Capture keeps move and button-up messages coming
            // while the pointer is dragged outside the window.
            SetFocus(window_);
            SetCapture(window_);
            if (OnMouseDown) OnMouseDown(*this, buttonOf(message), wParam, x, y);
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            // Capture ends only when the last held button is released, so a drag with two buttons
            // keeps it.
            if (GetCapture() == window_ && !(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) ReleaseCapture();
            if (OnMouseUp) OnMouseUp(*this, buttonOf(message), wParam, x, y);
            return 0;
        case WM_MOUSEMOVE:
            if (OnMouseMove) OnMouseMove(*this, wParam, x, y);
            return 0;
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
            if (OnDblClick) OnDblClick(*this);
            return 0;
        case WM_MOUSEWHEEL:
            if (OnMouseWheel) OnMouseWheel(*this, GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        case WM_KEYDOWN:
            if (OnKeyDown) OnKeyDown(*this, wParam);
            return 0;
        // Without this, a dialog manager would take arrow keys and characters for navigation
        // before OnKeyDown saw them.
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}
