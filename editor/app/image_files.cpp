/*
 * Reads and writes image files through psrun while a COM apartment is held, converting between
 * PlanarImage byte channels and Bitmap32 pixels packed as 0xAARRGGBB. Failures are sorted by kind:
 * memory errors leave as std::bad_alloc, and any other exception becomes EImageFileError, naming
 * only the file. The open and save dialogs share one routine and return an empty path when
 * cancelled.
 */
#include "image_files.h"

#include "wic_image.h"
#include "wide_text.h"

#include <commdlg.h>

#include <new>
#include <vector>

namespace {

std::wstring fileName(const std::wstring& path) {
    // Both separators count, so "C:\a/b.png" gives "b.png".
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Open and save list the same types; the save dialog has no GIF, which the
// Imaging Component reads but the editor does not write.
constexpr wchar_t kOpenFilter[] =
    L"All images (*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.tif;*.tiff)\0*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.tif;*.tiff\0"
    L"PNG (*.png)\0*.png\0JPEG (*.jpg;*.jpeg)\0*.jpg;*.jpeg\0GIF (*.gif)\0*.gif\0"
    L"Bitmap (*.bmp)\0*.bmp\0TIFF (*.tif;*.tiff)\0*.tif;*.tiff\0All files (*.*)\0*.*\0";
// The order of the entries must match kSaveExtensions: filter indexes 1 to 4 map to png, bmp, jpg
// and tif.
constexpr wchar_t kSaveFilter[] =
    L"PNG (*.png)\0*.png\0Bitmap (*.bmp)\0*.bmp\0JPEG (*.jpg)\0*.jpg\0TIFF (*.tif)\0*.tif\0";
const wchar_t* const kSaveExtensions[] = {L"png", L"bmp", L"jpg", L"tif"};

}  // namespace

void LoadImageFile(const std::wstring& path, pshost::Bitmap32& bitmap) {
    pshost::PlanarImage image;  // red, green, blue, alpha
    try {
        // The apartment lasts only for the read, inside the try block.
        psrun::ComApartment com;
        image = psrun::readImageFile(pshost::narrow(path), false, false, true);
    } catch (const std::bad_alloc&) {
        throw;  // not the file's fault: the caller says there is no memory
    } catch (const psrun::ImageMemoryError&) {
        // This handler comes before the general one, so image memory errors surface as
        // std::bad_alloc rather than as a file error.
        throw std::bad_alloc();
    } catch (const std::exception&) {
        throw EImageFileError("\"" + pshost::narrow(fileName(path)) +
                              "\" could not be opened. It is not a PNG, JPEG, GIF, BMP or TIFF image, or it is damaged.");
    }
    // The pixels are built in a separate bitmap and moved in at the end, so the caller's bitmap
    // stays untouched until then.
    pshost::Bitmap32 loaded;
    loaded.SetSize(image.width(), image.height());
    const std::uint8_t* rgba = image.data();
    std::uint32_t* out = loaded.Bits();
    for (std::size_t i = 0, n = static_cast<std::size_t>(image.width()) * image.height(); i < n; ++i, rgba += 4)
        out[i] = std::uint32_t{rgba[3]} << 24 | std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
    bitmap = std::move(loaded);
}

void SaveImageFile(const std::wstring& path, const pshost::Bitmap32& bitmap) {
    // Only three channels are written, so alpha is dropped on save.
    pshost::PlanarImage image(bitmap.Width(), bitmap.Height(), 3, 1);
    std::uint8_t* rgb = image.data();
    const std::uint32_t* in = bitmap.Bits();
    for (std::size_t i = 0, n = static_cast<std::size_t>(bitmap.Width()) * bitmap.Height(); i < n; ++i, rgb += 3) {
        // 0xFF0A141E gives red 10, green 20 and blue 30.
        rgb[0] = in[i] >> 16 & 0xFF;
        rgb[1] = in[i] >> 8 & 0xFF;
        rgb[2] = in[i] & 0xFF;
    }
    try {
        psrun::ComApartment com;
        psrun::writeImageFile(pshost::narrow(path), image, false, false);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        throw EImageFileError("\"" + pshost::narrow(fileName(path)) +
                              "\" could not be saved. Choose a PNG, JPEG, BMP or TIFF name in a folder you may write to.");
    }
}

namespace {

std::wstring runFileDialog(HWND owner, bool save) {
    std::vector<wchar_t> name(MAX_PATH * 4, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = save ? kSaveFilter : kOpenFilter;
    // The save dialog opens on the third type, JPEG, matching the default extension
    // kSaveExtensions[2].
    dialog.nFilterIndex = save ? 3 : 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLESIZING |
                   (save ? OFN_NOREADONLYRETURN : OFN_FILEMUSTEXIST);
    if (save) dialog.lpstrDefExt = kSaveExtensions[2];
    // A cancel or a dialog failure yields an empty path.
    if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog))) return L"";
    std::wstring path = name.data();
    // The type chosen in the list decides the extension of a bare name.
    if (save && dialog.nFileExtension == 0 && dialog.nFilterIndex >= 1 && dialog.nFilterIndex <= 4)
        path += std::wstring(L".") + kSaveExtensions[dialog.nFilterIndex - 1];
    return path;
}

}  // namespace

// With OFN_FILEMUSTEXIST, the open dialog accepts only existing files.
std::wstring ExecuteOpenImageDialog(HWND owner) { return runFileDialog(owner, false); }

std::wstring ExecuteSaveImageDialog(HWND owner) { return runFileDialog(owner, true); }
