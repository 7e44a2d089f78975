// The list view's own window procedure: arrow keys and header clicks fold
// and unfold its groups.
#pragma once

#include <windows.h>

namespace vel {

// Puts the list-view procedure in front of the window's own, which is kept
// in the window's user data.
void replaceListViewProcedure(HWND listView);

}  // namespace vel
