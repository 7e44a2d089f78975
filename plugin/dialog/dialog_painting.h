// The dialog's own drawing: the background (picture or gradient), the
// colours its controls ask for, and owner-drawn items.
#pragma once

#include <windows.h>

namespace vel {

// Paints the background into `dc`; always answers that it erased.
void eraseDialogBackground(HDC dc);

// The brush for a WM_CTLCOLOR* query from `control`, with the colours set on
// `dc`; null when the dialog's default applies.
HBRUSH controlColors(HDC dc, HWND control);

// A WM_DRAWITEM for one of the controls; false when it was not ours.
bool drawControlItem(const DRAWITEMSTRUCT& item);

// Gives back the background picture and its memory context.
void releaseDialogBackground();

}  // namespace vel
