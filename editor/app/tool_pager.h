// `TToolPager`: the main window's toolbar pager. A strip on top holds the
// application button, the page tab "Home", the caption and a maximise
// button; below it the page shows its toolbars ("File", "Edit", "Zoom",
// "Help", "Image Effects"), each a row of large buttons with the toolbar's
// name underneath. Collapsed, only the strip is shown. Every length is
// stated for 96 DPI and drawn at the DPI of the window.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class TToolPager {
public:
    static constexpr int kExpandedHeight = 122;  // at 96 DPI, as every length here
    static constexpr int kCollapsedHeight = 24;

    struct Button {
        const wchar_t* caption;
        int icon;           // index into the toolbar picture strip
        UINT command;       // sent to the owner on a click, or 0
        HMENU dropDown;     // shown under the button instead, or null
        bool greyed = false;  // as its menu item: drawn faint, clicks ignored
    };
    struct Group {
        const wchar_t* caption;
        std::vector<Button> buttons;
    };

    // A child of `owner`, which receives WM_COMMAND for clicks; the
    // application button drops down `applicationMenu`.
    TToolPager(HWND owner, std::vector<Group> groups, HMENU applicationMenu);
    ~TToolPager();
    TToolPager(const TToolPager&) = delete;
    TToolPager& operator=(const TToolPager&) = delete;

    HWND Handle() const { return window_; }
    void SetCaption(const std::wstring& caption);
    int Height() const { return height_; }
    // `height` at 96 DPI; the pager is made that tall at its DPI.
    void SetHeight(int height);
    // Redraws the pager for a new DPI (its window moved to another monitor).
    void SetDpi(UINT dpi);
    bool Collapsed() const { return collapsed_; }
    void SetCollapsed(bool collapsed);
    void SetApplicationButtonVisible(bool visible);
    // Gives each command button the enabled state its command has in `menu`
    // (searched with its submenus); a command the menu lacks stays enabled.
    // Allocates nothing and cannot throw: it runs right after a change has
    // been recorded, when failing would report a done change as failed.
    void MirrorMenu(HMENU menu) noexcept;
    bool ButtonEnabled(UINT command) const;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HDC dc);
    void layout();
    int hitTest(POINT p) const;  // button index, or one of the strip's parts
    void click(int hit);
    int px(int length) const;  // a 96-DPI length at the pager's DPI
    RECT applicationButtonRect() const;
    RECT homeTabRect() const;
    void loadPictures();

    struct Placed {
        RECT rect;
        const Button* button;
    };
    HWND owner_;
    HWND window_ = nullptr;
    std::vector<Group> groups_;
    std::vector<Placed> placed_;
    std::vector<RECT> groupRects_;
    HMENU applicationMenu_;
    HBITMAP icons_ = nullptr;
    int iconSize_ = 32;  // of the strip loaded for the DPI
    HFONT font_ = nullptr;
    UINT dpi_ = 96;
    std::wstring caption_;
    int heightAt96_ = kExpandedHeight;
    int height_ = kExpandedHeight;
    bool collapsed_ = false;
    bool applicationButton_ = true;
    int hot_ = -100;
};
