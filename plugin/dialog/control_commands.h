// What the controls tell the dialog: commands, common-control
// notifications and scrolling, turned into control events and actions.
#pragma once

#include <windows.h>

namespace vel {

// A WM_COMMAND that is not OK or Cancel.
void controlCommand(int id, int notify, HWND from);

// A WM_NOTIFY; answers the result the dialog gives back.
LRESULT controlNotification(const NMHDR& header);

// WM_HSCROLL / WM_VSCROLL from a scroll bar or trackbar.
void controlScrolled(HWND from, int code, int position);

// WM_MOUSEWHEEL with its delta.
void wheelTurned(int delta);

}  // namespace vel
