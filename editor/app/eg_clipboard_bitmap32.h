// The editor's clipboard: a bitmap goes on it as a device-independent
// bitmap plus its alpha bytes in the "G32 Bitmap32 Alpha Channel" format.
#pragma once

#include "tbitmap32.h"

#include <stdexcept>

// A clipboard step that failed, with the platform's message.
class EClipboardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Replaces the clipboard's contents; throws EClipboardError.
void CopyBitmapToClipboard(HWND owner, const TBitmap32& bitmap);
