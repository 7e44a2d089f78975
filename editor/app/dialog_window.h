// Small helpers the editor's dialogs share.
#pragma once

#include <windows.h>

#include <string>

// Gives `window` a client area of exactly width x height pixels.
void SetClientSize(HWND window, int width, int height);
// Centres `window` on `owner` (on the screen's work area when there is none).
void CenterOnOwner(HWND window, HWND owner);
std::wstring WindowTextOf(HWND window);

// Registers a window class of this program once (later calls answer the
// first result): arrow cursor, `background` (null: none), class style `style`.
bool RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background, UINT style = 0, HICON icon = nullptr);
// A font of `points` size on the screen; the caller deletes it.
HFONT CreatePointFont(const wchar_t* face, int points);
