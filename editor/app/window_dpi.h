// The dots per inch a window is shown at, for a program that is aware of
// each monitor's DPI: sizes in this program are stated for 96 DPI (100 %)
// and scaled by these helpers.
#pragma once

#include <windows.h>

// The window's DPI; the screen's on systems that have no per-window DPI.
UINT WindowDpi(HWND window);
// A length stated for 96 DPI, at `dpi`.
inline int ScaleForDpi(int length, UINT dpi) {
    return MulDiv(length, static_cast<int>(dpi), 96);
}
