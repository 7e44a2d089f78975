/*
 * Draws the pager and handles its mouse input in a window whose procedure finds the object through
 * the pointer stored at WM_NCCREATE. Lengths are kept at 96 DPI and scaled by px. layout turns
 * groups_ into button and group rectangles, paint draws from those rectangles into an off-screen
 * bitmap, and hitTest maps a point to a button index or a strip part. Mouse moves keep hot_ for
 * highlighting, and button releases become WM_COMMAND messages or drop-down menus for the owner.
 * placed_ points into groups_' buttons, so groups_ must not be resized once layout has run, and a
 * DPI change reloads the pictures and font before layout runs again.
 */
#include "tool_pager.h"

#include "dialog_window.h"
#include "main_commands.h"
#include "window_dpi.h"

#include <windowsx.h>

#include <cwchar>
#include <iterator>

namespace {

constexpr wchar_t kClassName[] = L"TToolPager";
constexpr int kButtonWidth = 58, kButtonHeight = 70;
constexpr int kStrip = TToolPager::kCollapsedHeight;
// A hit of zero or more is an index into placed_; the negative values are strip parts. kHitNothing
// equals hot_'s initial -100.
constexpr int kHitApplication = -1, kHitMaximise = -2, kHitNothing = -100;
constexpr COLORREF kStripColour = RGB(52, 66, 84), kPageColour = RGB(236, 240, 245), kGroupLine = RGB(196, 204, 214),
                   kHotColour = RGB(204, 224, 247), kCaptionColour = RGB(235, 240, 246);

// The toolbar strips the icon tool draws, each for the DPIs nearest its scale.
struct IconStrip {
    UINT fromDpi;
    const wchar_t* resource;
    int iconSize;
};
// loadPictures takes the first entry whose fromDpi is at most the DPI, so the entries must stay in
// falling order, with 0 last to catch every DPI. For example, 144 DPI skips 168 and takes the
// 48-pixel strip.
constexpr IconStrip kIconStrips[] = {
    {168, L"TOOLBAR_ICONS_200", 64}, {120, L"TOOLBAR_ICONS_150", 48}, {0, L"TOOLBAR_ICONS", 32}};

}  // namespace

TToolPager::TToolPager(HWND owner, std::vector<Group> groups, HMENU applicationMenu)
    : owner_(owner), groups_(std::move(groups)), applicationMenu_(applicationMenu), dpi_(WindowDpi(owner)) {
    RegisterWindowClass(kClassName, &TToolPager::WindowProc, nullptr, CS_HREDRAW | CS_VREDRAW);
    height_ = px(heightAt96_);
    loadPictures();
    // Passing this as the create parameter lets WindowProc attach the object at WM_NCCREATE,
    // before CreateWindowExW returns.
    window_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 100, height_, owner,
                              nullptr, GetModuleHandleW(nullptr), this);
    layout();
}

TToolPager::~TToolPager() {
    // The window goes first; its WM_NCDESTROY detaches the object before the GDI handles it might
    // paint with are deleted.
    if (window_) DestroyWindow(window_);
    if (icons_) DeleteObject(icons_);
    if (font_) DeleteObject(font_);
}

int TToolPager::px(int length) const { return ScaleForDpi(length, dpi_); }

RECT TToolPager::applicationButtonRect() const { return {px(4), px(2), px(52), px(kStrip - 2)}; }
RECT TToolPager::homeTabRect() const { return {px(58), px(4), px(112), px(kStrip)}; }

// Old handles are deleted before they are replaced. If no strip loads, icons_ stays null and paint
// draws no icons, though iconSize_ is still updated.
void TToolPager::loadPictures() {
    if (icons_) DeleteObject(icons_);
    if (font_) DeleteObject(font_);
    for (const IconStrip& strip : kIconStrips) {
        if (dpi_ < strip.fromDpi) continue;
        icons_ = static_cast<HBITMAP>(
            LoadImageW(GetModuleHandleW(nullptr), strip.resource, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        iconSize_ = strip.iconSize;
        break;
    }
    // A negative height asks for an 8-point character height; at 96 DPI MulDiv(8, 96, 72) gives 11
    // pixels, and at 144 DPI it gives 16.
    font_ = CreateFontW(-MulDiv(8, static_cast<int>(dpi_), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                        L"Tahoma");
}

void TToolPager::SetDpi(UINT dpi) {
    // An unchanged DPI or zero is ignored. SetHeight rescales the stored 96-DPI height to the new
    // DPI.
    if (dpi == dpi_ || dpi == 0) return;
    dpi_ = dpi;
    loadPictures();
    SetHeight(heightAt96_);
    layout();
    InvalidateRect(window_, nullptr, TRUE);
}

void TToolPager::SetCaption(const std::wstring& caption) {
    caption_ = caption;
    SetWindowTextW(window_, caption.c_str());
    InvalidateRect(window_, nullptr, TRUE);
}

void TToolPager::SetHeight(int height) {
    heightAt96_ = height;
    height_ = px(height);
    RECT r;
    GetWindowRect(window_, &r);
    // Only the height changes; the width is kept from the current window rectangle, and layout is
    // not rerun here.
    SetWindowPos(window_, nullptr, 0, 0, r.right - r.left, height_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TToolPager::SetCollapsed(bool collapsed) {
    // Only drawing and hit testing depend on this flag; the window's height is left to SetHeight.
    collapsed_ = collapsed;
    InvalidateRect(window_, nullptr, TRUE);
}

void TToolPager::SetApplicationButtonVisible(bool visible) {
    applicationButton_ = visible;
    InvalidateRect(window_, nullptr, TRUE);
}

void TToolPager::MirrorMenu(HMENU menu) noexcept {
    bool changed = false;
    for (Group& group : groups_)
        for (Button& b : group.buttons) {
            // Buttons with no command, which have only a drop-down, are skipped.
            if (b.command == 0) continue;
            const UINT state = GetMenuState(menu, b.command, MF_BYCOMMAND);
            // GetMenuState returns -1 for a command the menu lacks, and such a button is left
            // enabled.
            const bool greyed = state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) != 0;
            changed = changed || greyed != b.greyed;
            b.greyed = greyed;
        }
    // Only an actual change repaints, and without erasing the background.
    if (changed) InvalidateRect(window_, nullptr, FALSE);
}

bool TToolPager::ButtonEnabled(UINT command) const {
    for (const Group& group : groups_)
        for (const Button& b : group.buttons)
            if (b.command == command) return !b.greyed;
    return true;
}

// Places the buttons from left to right, kButtonWidth apart, and widens a group whose caption is
// wider than its buttons. For example, at 96 DPI a two-button group starts at 6 and ends at 122;
// with a 130-pixel caption it ends at 6 + 130 + 12 = 148, and the next group starts at 156.
void TToolPager::layout() {
    placed_.clear();
    groupRects_.clear();
    HDC dc = GetDC(window_);
    HGDIOBJ old = SelectObject(dc, font_);
    int x = px(6);
    for (const Group& group : groups_) {
        const int start = x;
        for (const Button& b : group.buttons) {
            // The stored pointer refers to the element inside groups_, which stays valid while
            // that vector is not resized.
            placed_.push_back({{x, px(kStrip + 4), x + px(kButtonWidth), px(kStrip + 4 + kButtonHeight)}, &b});
            x += px(kButtonWidth);
        }
        SIZE text;
        GetTextExtentPoint32W(dc, group.caption, lstrlenW(group.caption), &text);
        if (x - start < text.cx + px(12)) x = start + text.cx + px(12);
        groupRects_.push_back({start, px(kStrip + 2), x, px(TToolPager::kExpandedHeight - 2)});
        x += px(8);
    }
    SelectObject(dc, old);
    ReleaseDC(window_, dc);
}

LRESULT CALLBACK TToolPager::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_NCCREATE find no pointer and get default handling.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TToolPager*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TToolPager*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The pointer is cleared so that later messages and the destructor no longer reach this
        // window through the object.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
    }
    // Nothing thrown may cross the system's dispatch; a message that fails
    // is left to the default handling.
    try {
        return self->handle(message, wParam, lParam);
    } catch (...) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT TToolPager::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Painting covers the whole client area from the off-screen copy, so erasing first would
        // only cause flicker.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window_, &ps);
            RECT client;
            GetClientRect(window_, &client);
            // drawn off screen so the pager does not flicker while the frame is sized
            HDC memory = CreateCompatibleDC(dc);
            HBITMAP canvas = CreateCompatibleBitmap(dc, client.right, client.bottom);
            HGDIOBJ oldCanvas = SelectObject(memory, canvas);
            paint(memory);
            BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
            SelectObject(memory, oldCanvas);
            DeleteObject(canvas);
            DeleteDC(memory);
            EndPaint(window_, &ps);
            return 0;
        }
        case WM_MOUSEMOVE: {
            const int hit = hitTest({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            if (hit != hot_) {
                hot_ = hit;
                InvalidateRect(window_, nullptr, FALSE);
                // Leave tracking is requested whenever the hot part changes, so that WM_MOUSELEAVE
                // arrives to clear the highlight.
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window_, 0};
                TrackMouseEvent(&track);
            }
            return 0;
        }
        case WM_MOUSELEAVE:
            hot_ = kHitNothing;
            InvalidateRect(window_, nullptr, FALSE);
            return 0;
        // A click acts on the part under the cursor when the button is released.
        case WM_LBUTTONUP: click(hitTest({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})); return 0;
        case WM_LBUTTONDBLCLK:
            if (GET_Y_LPARAM(lParam) < px(kStrip)) SendMessageW(owner_, WM_COMMAND, cmPagerMaximise, 0);
            return 0;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

// Checks the application button (only when it is shown) and the maximise square first, then the
// buttons, and only when expanded. The maximise hit area is wider than the square paint draws.
int TToolPager::hitTest(POINT p) const {
    RECT client;
    GetClientRect(window_, &client);
    const RECT application = applicationButtonRect();
    if (applicationButton_ && PtInRect(&application, p)) return kHitApplication;
    const RECT maximise{client.right - px(28), px(2), client.right - px(4), px(kStrip - 2)};
    if (PtInRect(&maximise, p)) return kHitMaximise;
    if (collapsed_) return kHitNothing;
    for (std::size_t i = 0; i < placed_.size(); ++i)
        if (PtInRect(&placed_[i].rect, p)) return static_cast<int>(i);
    return kHitNothing;
}

void TToolPager::click(int hit) {
    if (hit == kHitMaximise) {
        SendMessageW(owner_, WM_COMMAND, cmPagerMaximise, 0);
        return;
    }
    HMENU menu = nullptr;
    POINT at{};
    if (hit == kHitApplication) {
        menu = applicationMenu_;
        // Menus open below the left edge of what was clicked; the point is in client coordinates
        // until it is converted to screen coordinates below.
        at = {applicationButtonRect().left, applicationButtonRect().bottom};
    } else if (hit >= 0) {
        const Placed& p = placed_[static_cast<std::size_t>(hit)];
        if (!p.button->dropDown) {
            // A greyed button's click is dropped here, as well as being drawn faint.
            if (ButtonEnabled(p.button->command)) SendMessageW(owner_, WM_COMMAND, p.button->command, 0);
            return;
        }
        menu = p.button->dropDown;
        at = {p.rect.left, p.rect.bottom};
    }
    if (!menu) return;
    ClientToScreen(window_, &at);
    // Because owner_ owns the menu, the item that is chosen arrives there as WM_COMMAND.
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at.x, at.y, 0, owner_, nullptr);
}

// Paints the backgrounds, then the strip's parts, and draws buttons and group names only when
// expanded. Every brush and pen is created and deleted within this call.
void TToolPager::paint(HDC dc) {
    RECT client;
    GetClientRect(window_, &client);
    RECT strip{0, 0, client.right, px(kStrip)};
    HBRUSH stripBrush = CreateSolidBrush(kStripColour);
    FillRect(dc, &strip, stripBrush);
    DeleteObject(stripBrush);
    RECT page{0, px(kStrip), client.right, client.bottom};
    HBRUSH pageBrush = CreateSolidBrush(kPageColour);
    FillRect(dc, &page, pageBrush);
    DeleteObject(pageBrush);

    HGDIOBJ oldFont = SelectObject(dc, font_);
    SetBkMode(dc, TRANSPARENT);
    if (applicationButton_) {
        const RECT app = applicationButtonRect();
        HBRUSH appBrush = CreateSolidBrush(hot_ == kHitApplication ? RGB(120, 160, 210) : RGB(86, 128, 186));
        HGDIOBJ oldBrush = SelectObject(dc, appBrush);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        RoundRect(dc, app.left, app.top, app.right, app.bottom, px(8), px(8));
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(appBrush);
        SetTextColor(dc, RGB(255, 255, 255));
        RECT text = app;
        DrawTextW(dc, L"File", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    RECT tab = homeTabRect();
    HBRUSH tabBrush = CreateSolidBrush(collapsed_ ? RGB(76, 92, 114) : kPageColour);
    FillRect(dc, &tab, tabBrush);
    DeleteObject(tabBrush);
    SetTextColor(dc, collapsed_ ? kCaptionColour : RGB(30, 30, 30));
    DrawTextW(dc, L"Home", -1, &tab, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, kCaptionColour);
    // The caption fills the space between the tab and the area kept for maximise, and a long
    // caption ends with an ellipsis.
    RECT caption{tab.right + px(8), 0, client.right - px(36), px(kStrip)};
    DrawTextW(dc, caption_.c_str(), -1, &caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    // the maximise button: a small framed square
    RECT maximise{client.right - px(24), px(6), client.right - px(10), px(kStrip - 6)};
    HBRUSH frameBrush = CreateSolidBrush(hot_ == kHitMaximise ? RGB(255, 255, 255) : kCaptionColour);
    FrameRect(dc, &maximise, frameBrush);
    RECT thick{maximise.left, maximise.top, maximise.right, maximise.top + px(2)};
    FillRect(dc, &thick, frameBrush);
    DeleteObject(frameBrush);

    if (!collapsed_) {
        HDC iconDc = CreateCompatibleDC(dc);
        // The strip is selected only when one loaded, and the old object is put back only in that
        // case.
        HGDIOBJ oldIcons = icons_ ? SelectObject(iconDc, icons_) : nullptr;
        for (std::size_t i = 0; i < placed_.size(); ++i) {
            const Placed& p = placed_[i];
            // A drop-down button is always drawn enabled, because it opens a menu instead of
            // sending a command.
            const bool enabled = p.button->dropDown || ButtonEnabled(p.button->command);
            // a greyed button shows its picture faint and takes no highlight
            const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(enabled ? 255 : 70), AC_SRC_ALPHA};
            if (enabled && static_cast<int>(i) == hot_) {
                HBRUSH hot = CreateSolidBrush(kHotColour);
                FillRect(dc, &p.rect, hot);
                DeleteObject(hot);
            }
            // the strip drawn for the DPI, at its own size: never stretched
            const int x = (p.rect.left + p.rect.right - iconSize_) / 2;
            if (icons_)
                AlphaBlend(dc, x, p.rect.top + px(4), iconSize_, iconSize_, iconDc, p.button->icon * iconSize_, 0,
                           iconSize_, iconSize_, blend);
            // The label starts 40 pixels below the button's top at 96 DPI, scaled like every other
            // length.
            RECT text{p.rect.left, p.rect.top + px(32 + 8), p.rect.right, p.rect.bottom};
            SetTextColor(dc, enabled ? RGB(30, 30, 30) : RGB(150, 156, 164));
            // a fixed buffer: painting must not need memory the program may lack
            wchar_t label[64];
            // swprintf cuts the text to 63 characters plus the terminator; a drop-down caption
            // gets a small down triangle appended.
            swprintf(label, std::size(label), p.button->dropDown ? L"%ls \u25BE" : L"%ls", p.button->caption);
            DrawTextW(dc, label, -1, &text, DT_CENTER | DT_TOP | DT_WORDBREAK);
        }
        if (oldIcons) SelectObject(iconDc, oldIcons);
        DeleteDC(iconDc);
        HPEN line = CreatePen(PS_SOLID, 1, kGroupLine);
        HGDIOBJ oldPen = SelectObject(dc, line);
        for (std::size_t g = 0; g < groups_.size(); ++g) {
            // groupRects_ and groups_ share indexes, because layout builds them in one pass.
            const RECT& r = groupRects_[g];
            RECT name{r.left, r.bottom - px(18), r.right, r.bottom};
            SetTextColor(dc, RGB(90, 98, 110));
            DrawTextW(dc, groups_[g].caption, -1, &name, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            // The separator lies 4 pixels right of the group, inside the 8-pixel gap layout
            // leaves.
            MoveToEx(dc, r.right + px(4), r.top + px(4), nullptr);
            LineTo(dc, r.right + px(4), r.bottom - px(4));
        }
        SelectObject(dc, oldPen);
        DeleteObject(line);
        HPEN edge = CreatePen(PS_SOLID, 1, kGroupLine);
        oldPen = SelectObject(dc, edge);
        // A line along the bottom edge separates the expanded page from the window below.
        MoveToEx(dc, 0, client.bottom - 1, nullptr);
        LineTo(dc, client.right, client.bottom - 1);
        SelectObject(dc, oldPen);
        DeleteObject(edge);
    }
    SelectObject(dc, oldFont);
}
