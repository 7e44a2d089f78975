/*
 * Loads the pictures that image-bearing controls show and frees them again. setControlImage first
 * releases the old picture and stores the new name. While the window exists, it loads a bitmap,
 * icon or metafile from the module's resources, or else from a file found along PATH or KX_PATH,
 * and hands it to the button or static window. Transparent images are loaded on their first
 * owner-draw instead, where a mask built from the top-left pixel's colour lets the dialog show
 * through. Bitmaps prefer a -150 or -200 variant at high DPI, and releaseControlPicture takes each
 * picture back from its window or record and deletes it.
 */
#include <initializer_list>

#include "control_pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "control_kinds.h"
#include "control_operations.h"
#include "control_record.h"
#include "control_windows.h"
#include "dialog_services.h"
#include "dialog_state.h"
#include "filter_context.h"
#include "module_file.h"

namespace vel {

namespace {

// A Windows metafile may start with this 32-bit value followed by a 22-byte header before the
// metafile proper; metafileFromData skips that header.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableHeader = 22;
// Shorter data is refused before any header field is read, so the reads at offsets 6 and 40 stay
// inside it, even after the 22-byte skip.
constexpr std::size_t kShortestMetafile = 100;
// The value 1 in imageBitmap marks a load that failed and is not retried.
const NativeHandle kFailedLoad = reinterpret_cast<NativeHandle>(1);

// Little-endian: the bytes 01 00 00 00 give 1.
std::uint32_t readU32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::string fileInDirectories(const char* variable, const char* name) {
    const char* list = std::getenv(variable);
    if (!list) return {};
    std::string directories = list;
    std::size_t start = 0;
    while (start <= directories.size()) {
        std::size_t end = directories.find(';', start);
        if (end == std::string::npos) end = directories.size();
        std::string folder = directories.substr(start, end - start);
        if (!folder.empty()) {
            if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
            const std::string candidate = folder + name;
            const DWORD attributes = GetFileAttributesA(candidate.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

// A module resource comes first, then a file; sizes of 0 without LR_DEFAULTSIZE load the icon at
// its own size.
HICON loadNamedIcon(const char* name) {
    if (HANDLE icon = LoadImageA(moduleInstance(), name, IMAGE_ICON, 0, 0, 0))
        return static_cast<HICON>(icon);
    return static_cast<HICON>(
        LoadImageA(nullptr, findPictureFile(name).c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
}

// Appends the file to data in 4096-byte chunks. An empty file still returns true with no data,
// which metafileFromData then refuses as too short.
bool readWholeFile(const std::string& path, std::vector<unsigned char>& data) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) data.insert(data.end(), chunk, chunk + n);
    std::fclose(file);
    return true;
}

// A file is tried only when the module has no KXMETAFILE resource of that name. Failures found
// here show their own error box. A file that cannot be opened shows none and only gives a null
// result, which setControlImage then reports.
HENHMETAFILE loadNamedMetafile(const char* name) {
    std::string error;
    HENHMETAFILE metafile = nullptr;
    if (HRSRC resource = FindResourceA(moduleInstance(), name, "KXMETAFILE")) {
        HGLOBAL loaded = LoadResource(moduleInstance(), resource);
        const void* data = loaded ? LockResource(loaded) : nullptr;
        if (!loaded)
            error = "Could not load KXMETAFILE resource.";
        else if (!data)
            error = "Could not lock KXMETAFILE resource.";
        else
            metafile = metafileFromData(static_cast<const unsigned char*>(data),
                                        SizeofResource(moduleInstance(), resource), true, error);
    } else {
        std::vector<unsigned char> data;
        if (readWholeFile(findPictureFile(name), data))
            metafile = metafileFromData(data.data(), data.size(), false, error);
    }
    if (!error.empty()) errorBox("%s", error.c_str());
    return metafile;
}

// Nudges the window one unit right and back, keeping the size the picture
// gave it, so that the dialog repaints what the old picture covered.
void nudge(int index) {
    ControlSlot* slot = usedSlot(index);
    HWND window = slot ? mainWindow(*slot) : nullptr;
    if (!window) return;
    RECT r{};
    GetWindowRect(window, &r);
    // Screen coordinates become the parent's client coordinates, which SetWindowPos expects for a
    // child window.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    // One horizontal dialog unit in pixels is the size of the nudge.
    const int unit = dialogToPixels({1, 0, 0, 0}).left;
    const UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(window, nullptr, r.left + unit, r.top, 0, 0, flags);
    SetWindowPos(window, nullptr, r.left, r.top, 0, 0, flags);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

// Each old object goes back into its DC before the DC is deleted, and the bitmaps are deleted
// last, once nothing selects them. The failed-load marker is not a handle and is never passed to
// DeleteObject. Resetting every field to null lets the next draw try loading again.
void releaseTransparentImage(ControlSlot& slot) {
    if (slot.imageDC) {
        SelectObject(static_cast<HDC>(slot.imageDC), static_cast<HGDIOBJ>(slot.imageOldObject));
        DeleteDC(static_cast<HDC>(slot.imageDC));
    }
    if (slot.maskDC) {
        SelectObject(static_cast<HDC>(slot.maskDC), static_cast<HGDIOBJ>(slot.maskOldObject));
        DeleteDC(static_cast<HDC>(slot.maskDC));
    }
    if (slot.imageBitmap && slot.imageBitmap != kFailedLoad) DeleteObject(static_cast<HBITMAP>(slot.imageBitmap));
    if (slot.maskBitmap) DeleteObject(static_cast<HBITMAP>(slot.maskBitmap));
    slot.imageDC = slot.maskDC = slot.imageBitmap = slot.maskBitmap = nullptr;
    slot.imageOldObject = slot.maskOldObject = nullptr;
}

// Runs on the first draw. Any failure frees what was created and stores kFailedLoad, so later
// paints do not retry.
bool loadTransparentImage(ControlSlot& slot) {
    HBITMAP bitmap = loadNamedBitmap(slot.imageName);
    if (!bitmap) {
        slot.imageBitmap = kFailedLoad;
        return false;
    }
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    // Only the size fields are kept; drawTransparentImage stretches from imageInfo's width and
    // height.
    slot.kindArea.imageInfo = {info.bmType, info.bmWidth, info.bmHeight, info.bmWidthBytes,
                               info.bmPlanes, info.bmBitsPixel, nullptr};
    HDC image = CreateCompatibleDC(nullptr);
    HDC mask = CreateCompatibleDC(nullptr);
    // A monochrome bitmap of the picture's size, one bit per pixel.
    HBITMAP maskBitmap = CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr);
    if (!image || !mask || !maskBitmap) {
        if (image) DeleteDC(image);
        if (mask) DeleteDC(mask);
        if (maskBitmap) DeleteObject(maskBitmap);
        DeleteObject(bitmap);
        slot.imageBitmap = kFailedLoad;
        return false;
    }
    slot.imageDC = image;
    slot.maskDC = mask;
    slot.imageBitmap = bitmap;
    slot.maskBitmap = maskBitmap;
    slot.imageOldObject = SelectObject(image, bitmap);
    slot.maskOldObject = SelectObject(mask, maskBitmap);
    // The top-left pixel's colour is the one the dialog shows through.
    const COLORREF transparent = GetPixel(image, 0, 0);
    // Copying colour into monochrome turns pixels of the background colour into 1 and all others
    // into 0, so the mask is white where the picture is transparent.
    SetBkColor(image, transparent);
    BitBlt(mask, 0, 0, info.bmWidth, info.bmHeight, image, 0, 0, SRCCOPY);
    // Copying the mask back into colour, 1 bits become the background colour black and 0 bits the
    // text colour white. ANDing therefore makes the transparent pixels black and leaves the rest
    // as they were.
    SetBkColor(image, RGB(0, 0, 0));
    SetTextColor(image, RGB(255, 255, 255));
    BitBlt(image, 0, 0, info.bmWidth, info.bmHeight, mask, 0, 0, SRCAND);
    return true;
}

}  // namespace

std::string findPictureFile(const char* name) {
    if (!name) return {};
    // PATH is searched before KX_PATH. Without a match the bare name is returned, so LoadImage
    // opens it as given; a null name gives an empty string.
    for (const char* variable : {"PATH", "KX_PATH"}) {
        const std::string found = fileInDirectories(variable, name);
        if (!found.empty()) return found;
    }
    return name;
}

unsigned windowDpi(HWND window) {
    // The window's device context has the DPI the dialog manager laid the
    // dialog out with, for threads unaware of DPI and for system-aware ones.
    HDC dc = GetDC(window);
    unsigned dpi = static_cast<unsigned>(GetDeviceCaps(dc, LOGPIXELSY));
    ReleaseDC(window, dc);
    // A thread aware of each monitor lays out at its monitor's DPI. Looked
    // up at run time: systems before Windows 10 lack the function.
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
    // The larger of the two counts, so a per-monitor-aware window on a 144 DPI monitor gets 144
    // even when the device context says 96.
    if (getDpiForWindow && window) dpi = std::max<unsigned>(dpi, getDpiForWindow(window));
    // A zero answer falls back to 96.
    return dpi ? dpi : 96;
}

std::string pictureNameForDpi(const std::string& name, unsigned dpi) {
    // Example: logo.bmp becomes logo-150.bmp at 144 DPI and logo-200.bmp at 192, and stays as it
    // is at 96. A name without a dot just gets the suffix, as logo-150.
    const char* suffix = dpi >= 168 ? "-200" : dpi >= 120 ? "-150" : nullptr;
    if (!suffix) return name;
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name + suffix : name.substr(0, dot) + suffix + name.substr(dot);
}

HBITMAP loadNamedBitmap(const char* name) {
    if (!name || !*name) return nullptr;
    // The DPI is taken from the dialog window held in gContext.
    const std::string forDpi = pictureNameForDpi(name, windowDpi(static_cast<HWND>(gContext.dialogWindow)));
    // The order is the DPI variant as a module resource, then the plain name as a resource, then
    // the plain name as a file. A DPI variant file is never searched for.
    if (forDpi != name)
        if (HANDLE bitmap = LoadImageA(moduleInstance(), forDpi.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))
            return static_cast<HBITMAP>(bitmap);
    if (HANDLE bitmap = LoadImageA(moduleInstance(), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))
        return static_cast<HBITMAP>(bitmap);
    return static_cast<HBITMAP>(LoadImageA(nullptr, findPictureFile(name).c_str(), IMAGE_BITMAP, 0,
                                           0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

HENHMETAFILE metafileFromData(const unsigned char* data, std::size_t size, bool fromResource,
                              std::string& error) {
    char message[128];
    if (size < kShortestMetafile) {
        std::snprintf(message, sizeof message,
                      fromResource ? "KXMETAFILE resource is too short (%d bytes)"
                                   : "Metafile is too short (%d bytes)",
                      int(size));
        error = message;
        return nullptr;
    }
    // An enhanced metafile is recognised by record type 1 at the start and the " EMF" signature at
    // offset 40, and passes whole to SetEnhMetaFileBits.
    if (readU32(data) == 1 && std::memcmp(data + 40, " EMF", 4) == 0)
        return SetEnhMetaFileBits(UINT(size), data);
    if (readU32(data) == kPlaceableKey) {
        data += kPlaceableHeader;
        size -= kPlaceableHeader;
    }
    // The 32-bit field at offset 6 counts 16-bit words, so 50 there needs 100 bytes. The result
    // must fit in the data and be at least 18 bytes. Only that many bytes are converted, and
    // anything after them is ignored.
    const std::size_t needed = std::size_t(readU32(data + 6)) * 2;
    if (needed > size || needed < 18) {
        std::snprintf(message, sizeof message,
                      fromResource ? "KXMETAFILE resource is too small (%d instead of %d)"
                                   : "Metafile is too small (%d instead of %d)",
                      int(size), int(needed));
        error = message;
        return nullptr;
    }
    // Converts to an enhanced metafile with no reference DC and no picture size.
    return SetWinMetaFileBits(UINT(needed), data, nullptr, nullptr);
}

void releaseControlPicture(ControlSlot& slot) {
    // When recordHandlesLive reports no, nothing is freed.
    if (!recordHandlesLive()) return;
    // Also while the dialog is being destroyed, after it stopped counting as open.
    HWND window = static_cast<HWND>(slot.window);
    switch (slot.kind) {
    // BM_SETIMAGE with 0 detaches the bitmap and returns the previous one, which is then deleted.
    case PushButton:
        if (window)
            if (HGDIOBJ old = reinterpret_cast<HGDIOBJ>(SendMessageA(window, BM_SETIMAGE, IMAGE_BITMAP, 0)))
                DeleteObject(old);
        break;
    case TransparentImage: releaseTransparentImage(slot); break;
    case BitmapKind:
    case IconKind:
    case Metafile: {
        if (!window) break;
        const WPARAM type = slot.kind == BitmapKind ? IMAGE_BITMAP
                            : slot.kind == IconKind ? IMAGE_ICON
                                                    : IMAGE_ENHMETAFILE;
        // STM_SETIMAGE with 0 likewise hands back the old picture of the matching type, which is
        // freed with the call for its kind.
        HANDLE old = reinterpret_cast<HANDLE>(SendMessageA(window, STM_SETIMAGE, type, 0));
        if (!old) break;
        if (slot.kind == BitmapKind) DeleteObject(old);
        else if (slot.kind == IconKind) DestroyIcon(static_cast<HICON>(old));
        else DeleteEnhMetaFile(static_cast<HENHMETAFILE>(old));
        break;
    }
    default: break;
    }
}

int setControlImage(int index, const char* name, int option) {
    ControlSlot* slot = usedSlot(index);
    if (!slot) return 0;
    releaseControlPicture(*slot);
    // The name and option are stored first. With no window yet or an empty name, only the record
    // changes and 1 is returned.
    copyBounded(slot->imageName, sizeof slot->imageName, name);
    slot->imageOption = option;
    HWND window = mainWindow(*slot);
    if (!window || !slot->imageName[0]) return 1;
    switch (slot->kind) {
    case PushButton:
    case BitmapKind: {
        HBITMAP bitmap = loadNamedBitmap(slot->imageName);
        // On a load failure the name stays stored, an error box is shown and 0 is returned without
        // the nudge.
        if (!bitmap) {
            errorBox("Could not load bitmap %s", slot->imageName);
            return 0;
        }
        if (slot->kind == PushButton) {
            // BS_BITMAP makes the button show the image instead of its text.
            SetWindowLongPtrA(window, GWL_STYLE, GetWindowLongPtrA(window, GWL_STYLE) | BS_BITMAP);
            SendMessageA(window, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
        } else {
            SendMessageA(window, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
        }
        break;
    }
    case IconKind: {
        HICON icon = loadNamedIcon(slot->imageName);
        if (!icon) {
            errorBox("Could not load icon %s", slot->imageName);
            return 0;
        }
        SendMessageA(window, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
        break;
    }
    case Metafile: {
        HENHMETAFILE metafile = loadNamedMetafile(slot->imageName);
        if (!metafile) {
            errorBox("Could not load metafile %s", slot->imageName);
            return 0;
        }
        SendMessageA(window, STM_SETIMAGE, IMAGE_ENHMETAFILE, reinterpret_cast<LPARAM>(metafile));
        break;
    }
    // Transparent images load nothing here; drawTransparentImage loads them when it finds no
    // bitmap in the record.
    default: break;
    }
    nudge(index);
    return 1;
}

void drawTransparentImage(ControlSlot& slot, const DRAWITEMSTRUCT& item) {
    // Nothing is drawn without a name or after a failed load; a record without a bitmap loads it
    // here first.
    if (!slot.imageName[0] || slot.imageBitmap == kFailedLoad) return;
    if (!slot.imageBitmap && !loadTransparentImage(slot)) return;
    const RECT& r = item.rcItem;
    const PictureHeader& info = slot.kindArea.imageInfo;
    HDC dc = item.hDC;
    // With black text and a white background, the mask's 0 bits come out black and its 1 bits
    // white on the colour DC.
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    // COLORONCOLOR drops eliminated rows and columns rather than combining them.
    SetStretchBltMode(dc, COLORONCOLOR);
    // ANDing the mask blackens the opaque area and keeps the dialog's pixels where the picture is
    // transparent. ORing the image, which is black there, then paints the picture into the
    // blackened area. Both are stretched over the item rectangle.
    StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top,
               static_cast<HDC>(slot.maskDC), 0, 0, info.width, info.height, SRCAND);
    StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top,
               static_cast<HDC>(slot.imageDC), 0, 0, info.width, info.height, SRCPAINT);
}

}  // namespace vel
