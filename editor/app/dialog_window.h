// Small helpers the editor's dialogs share.
#pragma once

#include <windows.h>

#include <string>

// Gives `window` a client area of exactly width x height pixels.
void SetClientSize(HWND window, int width, int height);
// Centres `window` on `owner` (on the screen's work area when there is none).
void CenterOnOwner(HWND window, HWND owner);
std::wstring WindowTextOf(HWND window);
