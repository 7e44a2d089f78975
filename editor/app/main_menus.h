// The main window's menu bar, its three pop-up menus and its keys, built at
// run time.
#pragma once

#include <windows.h>

#include <string>

struct TMainMenus {
    HMENU bar = nullptr;
    HMENU fileMenu = nullptr, editMenu = nullptr, viewMenu = nullptr, imageMenu = nullptr;
    HMENU filtersMenu = nullptr, helpMenu = nullptr;  // of the bar
    HMENU helpPopup = nullptr, filtersPopup = nullptr, rotatePopup = nullptr;

    TMainMenus();
    ~TMainMenus();  // the bar goes with its window; the pop-ups are ours
    TMainMenus(const TMainMenus&) = delete;
    TMainMenus& operator=(const TMainMenus&) = delete;

    // Both Last Filter items.
    void SetLastFilter(const std::wstring& caption, bool enabled);
    void EnableUndoRedo(bool canUndo, bool canRedo);
};

// Appends an item whose data word is `tag`.
void AppendTaggedItem(HMENU menu, UINT command, const std::wstring& caption, ULONG_PTR tag);

// The keys: Ctrl+V, Ctrl+O, Ctrl+S, Ctrl+Z, Shift+Ctrl+Z, Ctrl+C, Ctrl+F,
// Ctrl+R, the keypad's plus and minus, and Tab. The caller destroys it.
HACCEL CreateMainAccelerators();
