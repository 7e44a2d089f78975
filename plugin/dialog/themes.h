// The themed or classic look of the dialog's windows through uxtheme, which
// is loaded by name when first needed and may be missing.
#pragma once

#include <windows.h>

#include "control_slot.h"

namespace vel {

// Gives a window its default theme (true) or the classic look (false).
void applyTheme(HWND window, bool themed);

// A control's mode resolved: -1 follows the dialog's flag.
bool controlThemed(const ControlSlot& slot);

// The colour behind a tab control's pages.
std::uint32_t tabBodyColor(HWND tabControl);

}  // namespace vel
