// The editor's image files: PNG, JPEG, GIF, BMP and TIFF read, PNG, JPEG,
// BMP and TIFF written, through the shared Imaging Component reader and
// writer; and the open and save dialogs.
#pragma once

#include "bitmap32.h"

#include <windows.h>

#include <stdexcept>
#include <string>

class EImageFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Replaces `bitmap` with the file's first picture (opaque where the file has
// no alpha). On failure throws EImageFileError with a message for the user
// and leaves `bitmap` as it was.
void LoadImageFile(const std::wstring& path, pshost::Bitmap32& bitmap);

// Writes the colour of every pixel in the format the extension names. A
// failure throws EImageFileError and leaves an existing file untouched.
void SaveImageFile(const std::wstring& path, const pshost::Bitmap32& bitmap);

// The open dialog, first file type preselected; empty when cancelled.
std::wstring ExecuteOpenImageDialog(HWND owner);
// The save dialog, third file type preselected; the chosen type's extension
// is added when the name has none. Empty when cancelled. Replacing an
// existing file is the caller's question.
std::wstring ExecuteSaveImageDialog(HWND owner);
