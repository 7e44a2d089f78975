// The window procedure of the filter dialog.
#pragma once

#include <windows.h>

namespace vel {

INT_PTR CALLBACK filterDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace vel
