/*
 * Connects the editor's 32-bit bitmap to GDI and the clipboard. Every GDI call describes the
 * pixels with the top-down header from topDownInfo, so the pixel rows go to and from GDI
 * unchanged. A clipboard bitmap of any depth is turned into a device bitmap, read back through
 * AssignFromHBitmap, and then has its alpha channel repaired. Copying to the clipboard builds a
 * bottom-up CF_DIB in global memory. The scope classes release the screen DC, the clipboard and
 * the memory lock on every return path.
 */
#include "tbitmap32.h"

#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// A negative biHeight marks the rows as top-down, so row 0 in memory is the top row, as in
// Bitmap32. BI_RGB at 24 or 32 bits needs no colour table, so the header alone is a complete
// BITMAPINFO.
BITMAPINFO topDownInfo(int width, int height, int bitCount) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

namespace {

// A screen DC for the length of a scope.
class ScreenDC {
public:
    ScreenDC() : dc_(GetDC(nullptr)) {}
    ~ScreenDC() {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// The clipboard, open for the length of a scope.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    ~OpenClipboardScope() {
        if (open_) CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    bool isOpen() const { return open_; }

private:
    bool open_;
};

class LockedGlobal {
public:
    // A null handle is never locked, so callers test get(), and only a lock that succeeded is
    // undone.
    explicit LockedGlobal(HGLOBAL memory) : memory_(memory), pointer_(memory ? ::GlobalLock(memory) : nullptr) {}
    ~LockedGlobal() {
        if (pointer_) GlobalUnlock(memory_);
    }
    LockedGlobal(const LockedGlobal&) = delete;
    LockedGlobal& operator=(const LockedGlobal&) = delete;
    void* get() const { return pointer_; }

private:
    HGLOBAL memory_;
    void* pointer_;
};

}  // namespace

void TBitmap32::DrawTo(HDC dc, int x, int y) const {
    BITMAPINFO info = topDownInfo(Width(), Height());
    SetDIBitsToDevice(dc, x, y, Width(), Height(), 0, 0, 0, Height(), Bits(), &info, DIB_RGB_COLORS);
}

bool TBitmap32::AssignFromHBitmap(HBITMAP bitmap) {
    BITMAP description{};
    if (!GetObjectW(bitmap, sizeof description, &description) || description.bmWidth <= 0 || description.bmHeight == 0)
        return false;
    // A negative bmHeight means a top-down DIB; only its size is needed, because GetDIBits writes
    // rows in the order the header asks for.
    const int width = description.bmWidth, height = description.bmHeight < 0 ? -description.bmHeight : description.bmHeight;
    pshost::Bitmap32 pixels;
    pixels.SetSize(width, height);
    BITMAPINFO info = topDownInfo(width, height);
    ScreenDC screen;
    // The pixels go into a temporary first, and *this is replaced only when every line was read,
    // so a failure leaves the old pixels in place.
    if (GetDIBits(screen.get(), bitmap, 0, height, pixels.Bits(), &info, DIB_RGB_COLORS) != height) return false;
    *this = std::move(pixels);
    return true;
}

HBITMAP TBitmap32::ToHBitmap24() const {
    BITMAPINFO info = topDownInfo(Width(), Height(), 24);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    // Each row of a 24-bit DIB is padded to a multiple of 4 bytes; for width 5, 15 bytes round up
    // as (15 + 3) & ~3 = 16.
    const int stride = (Width() * 3 + 3) & ~3;
    for (int y = 0; y < Height(); ++y) {
        auto* out = static_cast<std::uint8_t*>(bits) + static_cast<std::size_t>(y) * stride;
        const std::uint32_t* in = PixelPtr(0, y);
        for (int x = 0; x < Width(); ++x) {
            // The word's three low bytes go out in order, blue first, matching the BGRA word
            // layout; alpha is dropped.
            out[3 * x] = in[x] & 0xFF;
            out[3 * x + 1] = in[x] >> 8 & 0xFF;
            out[3 * x + 2] = in[x] >> 16 & 0xFF;
        }
    }
    return bitmap;
}

bool TBitmap32::AssignFromClipboard() {
    if (!IsClipboardFormatAvailable(CF_DIB)) return false;
    OpenClipboardScope clipboard(nullptr);
    if (!clipboard.isOpen()) return false;
    HANDLE data = GetClipboardData(CF_DIB);
    LockedGlobal lock(data);
    if (!lock.get()) return false;
    const auto* header = static_cast<const BITMAPINFOHEADER*>(lock.get());
    const SIZE_T available = GlobalSize(data);
    // The block must hold at least a whole header before any of its fields are trusted.
    if (available < sizeof *header || header->biWidth <= 0 || header->biHeight == 0) return false;
    // Let GDI convert whatever depth and compression the DIB has.
    const std::size_t colours = header->biClrUsed ? header->biClrUsed
                                : header->biBitCount <= 8 ? (1u << header->biBitCount) : 0;
    // With BI_BITFIELDS and a plain 40-byte header, three DWORD masks follow the header; larger
    // header versions hold the masks inside themselves. RGBQUAD is also 4 bytes, so the same
    // multiplier counts them.
    const std::size_t masks = header->biCompression == BI_BITFIELDS && header->biSize == sizeof *header ? 3 : 0;
    // For example, an 8-bit DIB with biClrUsed 0 has 256 colour entries, so its pixels start at 40
    // + 256 * 4 = 1064.
    const std::size_t offset = header->biSize + (colours + masks) * sizeof(RGBQUAD);
    // An offset at or past the block's end leaves no pixel data to read.
    if (offset >= available) return false;
    ScreenDC screen;
    HBITMAP bitmap = CreateDIBitmap(screen.get(), header, CBM_INIT, reinterpret_cast<const BYTE*>(header) + offset,
                                    reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
    if (!bitmap) return false;
    // The device bitmap is deleted on every path once AssignFromHBitmap has copied it.
    const std::unique_ptr<std::remove_pointer_t<HBITMAP>, decltype(&DeleteObject)> owned(bitmap, DeleteObject);
    const bool ok = AssignFromHBitmap(bitmap);
    // A 32-bit DIB carries its alpha; GDI's copy leaves it zero, so read it back.
    if (ok && header->biBitCount == 32 && header->biCompression == BI_RGB &&
        offset + static_cast<std::size_t>(Width()) * Height() * 4 <= available) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const BYTE*>(header) + offset);
        const bool bottomUp = header->biHeight > 0;
        // A DIB whose alpha bytes are all zero is taken as opaque; otherwise each pixel keeps its
        // source alpha.
        bool anyAlpha = false;
        for (std::size_t i = 0, n = static_cast<std::size_t>(Width()) * Height(); i < n && !anyAlpha; ++i)
            anyAlpha = (source[i] >> 24) != 0;
        for (int y = 0; y < Height(); ++y) {
            // 32-bit rows have no padding, so the row stride is Width(). A bottom-up source is
            // flipped: with height 3, y = 0 reads source row 2.
            const std::uint32_t* row = source + static_cast<std::size_t>(bottomUp ? Height() - 1 - y : y) * Width();
            std::uint32_t* out = PixelPtr(0, y);
            for (int x = 0; x < Width(); ++x) out[x] = (out[x] & 0xFFFFFF) | (anyAlpha ? row[x] & 0xFF000000 : 0xFF000000);
        }
    } else if (ok) {
        // Other depths carry no alpha, so every pixel is made opaque.
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x) *PixelPtr(x, y) |= 0xFF000000;
    }
    return ok;
}

bool TBitmap32::CopyToClipboard(HWND owner) const {
    const std::size_t pixelBytes = static_cast<std::size_t>(Width()) * Height() * 4;
    // The block holds the header followed directly by the rows, with no colour table, because the
    // format is BI_RGB at 32 bits.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + pixelBytes);
    if (!memory) return false;
    {
        // The inner scope unlocks the block before the clipboard is given it.
        LockedGlobal lock(memory);
        if (!lock.get()) {
            GlobalFree(memory);
            return false;
        }
        BITMAPINFOHEADER header = topDownInfo(Width(), Height()).bmiHeader;
        header.biHeight = Height();  // clipboard readers expect bottom-up rows
        std::memcpy(lock.get(), &header, sizeof header);
        auto* rows = static_cast<std::uint8_t*>(lock.get()) + sizeof header;
        // Pixel row y goes to stored row Height() - 1 - y, so the top row is written last.
        for (int y = 0; y < Height(); ++y)
            std::memcpy(rows + static_cast<std::size_t>(Height() - 1 - y) * Width() * 4, PixelPtr(0, y),
                        static_cast<std::size_t>(Width()) * 4);
    }
    OpenClipboardScope clipboard(owner);
    // EmptyClipboard replaces whatever the clipboard held. If any step fails, the block is still
    // ours to free.
    if (!clipboard.isOpen() || !EmptyClipboard() || !SetClipboardData(CF_DIB, memory)) {
        GlobalFree(memory);
        return false;
    }
    return true;  // the clipboard owns the memory now
}
