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

// A bitmap resource of the module with that name, else the file.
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
