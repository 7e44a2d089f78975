/*
 * Switches windows between themed and classic drawing through uxtheme functions looked up by name,
 * and decides for each control whether the themed look applies.
 */
#include "themes.h"

#include "dialog_operations.h"
#include "dialog_state.h"
#include "plugin_globals.h"

namespace vel {

namespace {

using SetWindowThemeProc = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
using IsAppThemedProc = BOOL(WINAPI*)();

// Loaded once and kept: the module stays loaded while the host runs us.
HMODULE uxtheme() {
    static HMODULE library = LoadLibraryA("uxtheme.dll");
    return library;
}

template <typename Proc>
Proc themeProc(const char* name) {
    HMODULE library = uxtheme();
    return library ? reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(library, name)))
                   : nullptr;
}

bool themesActive() {
    auto isAppThemed = themeProc<IsAppThemedProc>("IsAppThemed");
    return isAppThemed && isAppThemed();
}

}  // namespace

// Null names restore the window's default theme, while empty strings turn theming off for it.
// Nothing happens when uxtheme or the function is missing.
void applyTheme(HWND window, bool themed) {
    auto setWindowTheme = themeProc<SetWindowThemeProc>("SetWindowTheme");
    if (!window || !setWindowTheme) return;
    if (themed)
        setWindowTheme(window, nullptr, nullptr);
    else
        setWindowTheme(window, L"", L"");
}

// A theme of 0 never themes. -1 follows gParams->dialog.themed, and any other value themes
// whenever themes are active.
bool controlThemed(const ControlSlot& slot) {
    if (slot.theme == 0) return false;
    if (slot.theme == -1 && !(gParams && gParams->dialog.themed)) return false;
    return themesActive();
}

std::uint32_t tabBodyColor(HWND) {
    // White when getWindowsVersion() is above 10, otherwise the button face colour.
    return getWindowsVersion() > 10 ? 0xFFFFFF : buttonFaceColor();
}

}  // namespace vel
