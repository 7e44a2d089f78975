// `TBitmap32`: the editor's bitmap (BGRA words, rows without gaps, see
// bitmap32.h) with what the Windows side needs: changed notices, unscaled
// drawing, and copies to and from GDI bitmaps and the clipboard.
#pragma once

#include "bitmap32.h"

#include <windows.h>

#include <functional>
#include <utility>

class TBitmap32 : public pshost::Bitmap32 {
public:
    TBitmap32() = default;
    explicit TBitmap32(const pshost::Bitmap32& pixels) : pshost::Bitmap32(pixels) {}
    // All or nothing: when the copy cannot be had the pixels stay as they were.
    TBitmap32& operator=(const pshost::Bitmap32& pixels) {
        return *this = pshost::Bitmap32(pixels);
    }
    // Takes the pixels over; needs no memory.
    TBitmap32& operator=(pshost::Bitmap32&& pixels) noexcept {
        pshost::Bitmap32::operator=(std::move(pixels));
        return *this;
    }

    RECT BoundsRect() const { return {0, 0, Width(), Height()}; }

    // Told to whoever shows the bitmap after its pixels changed.
    std::function<void(TBitmap32& sender, const RECT& area)> OnChange;
    void Changed(const RECT& area) {
        if (OnChange) OnChange(*this, area);
    }
    void Changed() { Changed(BoundsRect()); }

    // Unscaled at (x, y); alpha is ignored.
    void DrawTo(HDC dc, int x, int y) const;

    // From any GDI bitmap (device-dependent or DIB); false when it cannot be read.
    bool AssignFromHBitmap(HBITMAP bitmap);
    // A new 24-bit DIB section holding the pixels (for saving); the caller deletes it.
    HBITMAP ToHBitmap24() const;

    // The clipboard's bitmap (CF_DIB), false when it holds none or it cannot be read.
    bool AssignFromClipboard();
    // Puts the pixels on the clipboard as a bitmap (CF_DIB, 32 bits),
    // replacing its contents; false when the clipboard cannot be taken.
    bool CopyToClipboard(HWND owner) const;
};

// The header of a top-down 32-bit DIB of the bitmap's size.
BITMAPINFO topDownInfo(int width, int height, int bitCount = 32);
