// The editor's last line for failures that reach its message loop: one
// message box with what went wrong, after which the program goes on.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

// Shows `failure`; a filter's error also names `filterName` (the filter
// that ran last).
void ShowApplicationException(HWND owner, std::exception_ptr failure, const std::wstring& filterName);
