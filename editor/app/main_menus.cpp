/*
 * Builds the main window's menu bar and three free-standing pop-up menus from command ids, keeps
 * both Last Filter items and the Undo and Redo items in step with the program's state, and makes
 * the accelerator table whose keys send the same command ids the items do. The constructor fills
 * every handle that SetLastFilter and EnableUndoRedo use, so it must run before either of them.
 * The system copies item text when an item is added or set, so temporary strings are enough.
 */
#include "main_menus.h"

#include "main_commands.h"

namespace {

// Text after the tab only shows as the key hint at the item's right; the key itself works only
// because CreateMainAccelerators maps it to the same command.
void item(HMENU menu, UINT command, const wchar_t* caption, bool enabled = true) {
    AppendMenuW(menu, MF_STRING | (enabled ? 0 : MF_GRAYED), command, caption);
}
void separator(HMENU menu) { AppendMenuW(menu, MF_SEPARATOR, 0, nullptr); }

}  // namespace

TMainMenus::TMainMenus() {
    bar = CreateMenu();
    fileMenu = CreatePopupMenu();
    item(fileMenu, cmPasteNewImage, L"New Image From &Clipboard...\tCtrl+V");
    item(fileMenu, cmOpen, L"&Open Image...\tCtrl+O");
    item(fileMenu, cmSaveAs, L"Save &As...\tCtrl+S");
    separator(fileMenu);
    item(fileMenu, cmExit, L"E&xit\tAlt+F4");
    editMenu = CreatePopupMenu();
    // Undo and Redo start greyed, and only EnableUndoRedo turns them on.
    item(editMenu, cmUndo, L"&Undo\tCtrl+Z", false);
    item(editMenu, cmRedo, L"&Redo\tShift+Ctrl+Z", false);
    separator(editMenu);
    item(editMenu, cmCopy, L"&Copy Image\tCtrl+C");
    item(editMenu, cmPasteNewImage, L"&Paste New Image\tCtrl+V");
    viewMenu = CreatePopupMenu();
    item(viewMenu, cmZoomIn, L"Zoom &In");
    item(viewMenu, cmZoomOut, L"Zoom &Out");
    imageMenu = CreatePopupMenu();
    item(imageMenu, cmResize, L"Re&size...");
    filtersMenu = CreatePopupMenu();
    // Last Filter starts greyed until SetLastFilter names and enables it; the separator ends the
    // fixed part, so items appended later follow it.
    item(filtersMenu, cmLastFilter, L"Last &Filter\tCtrl+F", false);
    separator(filtersMenu);
    helpMenu = CreatePopupMenu();
    item(helpMenu, cmWebsite, L"&corvanthelmist Website");
    item(helpMenu, cmSupport, L"&Support Pages");
    separator(helpMenu);
    item(helpMenu, cmAbout, L"About Stillroom...");
    separator(helpMenu);
    // Sub-menus attached to the bar belong to the bar and are destroyed with it, which is why the
    // destructor leaves these six alone.
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(fileMenu), L"&File");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(editMenu), L"&Edit");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(viewMenu), L"&View");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(imageMenu), L"&Image");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(filtersMenu), L"Fil&ters");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(helpMenu), L"&Help");

    // These three pop-ups are never attached to the bar, so they are ours to destroy; this Help
    // pop-up also carries the update-settings item that the bar's Help menu lacks.
    helpPopup = CreatePopupMenu();
    item(helpPopup, cmWebsite, L"&corvanthelmist Website");
    item(helpPopup, cmSupport, L"Support Pages");
    separator(helpPopup);
    item(helpPopup, cmAbout, L"About Stillroom...");
    item(helpPopup, cmUpdateSettings, L"Change Update Settings...");
    separator(helpPopup);
    filtersPopup = CreatePopupMenu();
    item(filtersPopup, cmLastFilter, L"Last Filter\tCtrl+F", false);
    item(filtersPopup, cmGetMoreFilters, L"&Get More Plugin Filters...");
    separator(filtersPopup);
    rotatePopup = CreatePopupMenu();
    item(rotatePopup, cmRotateLeft, L"Rotate Left 90 Degrees");
    item(rotatePopup, cmRotateRight, L"Rotate &Right 90 Degrees\tCtrl+R");
    item(rotatePopup, cmRotate180, L"Rotate 180 Degrees");
    separator(rotatePopup);
    item(rotatePopup, cmFlipLeftRight, L"Flip Image Left/Right");
    item(rotatePopup, cmFlipUpsideDown, L"Flip Image Upside Down");
}

TMainMenus::~TMainMenus() {
    DestroyMenu(helpPopup);
    DestroyMenu(filtersPopup);
    DestroyMenu(rotatePopup);
}

// The item is found by command id (FALSE), so it stays reachable however many filter items follow
// it. The key hint is added here on each call, so `caption` carries none: "Blur" becomes
// "Blur\tCtrl+F".
void TMainMenus::SetLastFilter(const std::wstring& caption, bool enabled) {
    for (HMENU menu : {filtersMenu, filtersPopup}) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING | MIIM_STATE;
        std::wstring text = caption + L"\tCtrl+F";
        info.dwTypeData = text.data();
        info.fState = enabled ? MFS_ENABLED : MFS_GRAYED;
        SetMenuItemInfoW(menu, cmLastFilter, FALSE, &info);
    }
}

// Only the bar's Edit menu holds Undo and Redo; the pop-ups have no such items.
void TMainMenus::EnableUndoRedo(bool canUndo, bool canRedo) {
    EnableMenuItem(editMenu, cmUndo, MF_BYCOMMAND | (canUndo ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(editMenu, cmRedo, MF_BYCOMMAND | (canRedo ? MF_ENABLED : MF_GRAYED));
}

// Inserting by position at the current item count appends at the end. The tag is stored as the
// item's data word, read back with GetMenuItemInfoW and MIIM_DATA, so items sharing one command id
// can still be told apart.
void AppendTaggedItem(HMENU menu, UINT command, const std::wstring& caption, ULONG_PTR tag) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STRING | MIIM_DATA;
    info.wID = command;
    // The copy gives a writable buffer, since dwTypeData is a non-const pointer.
    std::wstring text = caption;
    info.dwTypeData = text.data();
    info.dwItemData = tag;
    InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &info);
}

// VK_ADD and VK_SUBTRACT are the keypad's keys, not the main row's; Tab takes no modifier. The
// count comes from the array, so a new row needs no other change.
HACCEL CreateMainAccelerators() {
    ACCEL keys[] = {
        {FVIRTKEY | FCONTROL, 'V', cmPasteNewImage},
        {FVIRTKEY | FCONTROL, 'O', cmOpen},
        {FVIRTKEY | FCONTROL, 'S', cmSaveAs},
        {FVIRTKEY | FCONTROL, 'Z', cmUndo},
        {FVIRTKEY | FCONTROL | FSHIFT, 'Z', cmRedo},
        {FVIRTKEY | FCONTROL, 'C', cmCopy},
        {FVIRTKEY | FCONTROL, 'F', cmLastFilter},
        {FVIRTKEY | FCONTROL, 'R', cmRotateRight},
        {FVIRTKEY, VK_ADD, cmZoomIn},
        {FVIRTKEY, VK_SUBTRACT, cmZoomOut},
        {FVIRTKEY, VK_TAB, cmCollapse},
    };
    return CreateAcceleratorTableW(keys, static_cast<int>(sizeof keys / sizeof keys[0]));
}
