// Pictures of controls: bitmaps, icons, metafiles and transparent images,
// from the module's resources or from files along "PATH" and "KX_PATH".
#pragma once

#include <windows.h>

#include <string>

#include "control_slot.h"

namespace vel {

// The first file of that name in the directories of "PATH", then of
// "KX_PATH"; the name itself when none holds it.
std::string findPictureFile(const char* name);

// The DPI a window of the module is laid out at: the host's thread decides
// it (its DPI awareness is the host's, never changed here).
unsigned windowDpi(HWND window);

// The picture drawn for `dpi`: "name-150.bmp" from 120 DPI, "name-200.bmp"
// from 168, else `name` itself.
std::string pictureNameForDpi(const std::string& name, unsigned dpi);

// A bitmap resource of the module with that name (the one drawn for the
// dialog's DPI when there is one), else the file.
HBITMAP loadNamedBitmap(const char* name);

// Releases the picture a control holds (and a transparent image's contexts).
void releaseControlPicture(ControlSlot& slot);

// Draws a transparent image into an owner-draw item, loading it the first time.
void drawTransparentImage(ControlSlot& slot, const DRAWITEMSTRUCT& item);

// Reads metafile data (a resource or a file's bytes) into an enhanced
// metafile, or explains in `error` why not. Resource and file data carry
// different messages.
HENHMETAFILE metafileFromData(const unsigned char* data, std::size_t size, bool fromResource,
                              std::string& error);

}  // namespace vel
