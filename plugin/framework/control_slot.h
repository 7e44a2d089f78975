// One dialog control's record. The table of 256 lives inside the parameter
// block, so the field order and widths are what hosts keep between runs:
// append nothing in the middle, change no width.
#pragma once

#include <cstdint>

namespace vel {

// A native window, brush, font, bitmap or drawing context, stored as the
// platform's pointer-sized value (the portable code never dereferences it).
using NativeHandle = void*;

// The header of a loaded picture as the platform describes a bitmap.
struct PictureHeader {
    std::int32_t type;
    std::int32_t width;
    std::int32_t height;
    std::int32_t widthBytes;
    std::uint16_t planes;
    std::uint16_t bitsPerPixel;
    void* bits;
};

// One area read by kind: the label's measured size (kinds with a label), the
// tick frequency (trackbars) or a transparent image's header.
union SlotKindArea {
    struct {
        std::int32_t width;
        std::int32_t height;
    } labelText;
    std::int32_t tickFrequency;
    PictureHeader imageInfo;
};

struct ControlSlot {
    std::int32_t kind;
    NativeHandle window;
    NativeHandle editWindow;
    NativeHandle labelWindow;
    std::int32_t x, y, width, height;
    std::int32_t editWidth, editHeight;
    std::int32_t initialValue;
    std::int32_t value;
    std::int32_t defaultValue;
    std::int32_t minimum, maximum;
    std::int32_t lineSize;
    std::int32_t pageSize;
    std::uint32_t style, extendedStyle;
    std::uint32_t editStyle, editExtendedStyle;
    std::uint32_t labelStyle, labelExtendedStyle;
    std::uint32_t properties;
    std::int32_t divisor;
    std::int32_t action;
    NativeHandle backgroundBrush;
    std::uint32_t backgroundColor;
    std::uint32_t textColor;
    NativeHandle font;
    char text[1024];
    char labelText[32];
    char tooltipText[128];
    char imageName[261];
    std::int32_t imageOption;
    std::uint8_t state;
    std::uint8_t inUse;
    std::int32_t theme;
    std::int32_t sheetControl;
    std::int32_t sheetPage;
    std::uint32_t anchor;
    std::int32_t anchorDx, anchorDy;
    std::int32_t scripted;
    SlotKindArea kindArea;
    NativeHandle imageDC, maskDC;
    NativeHandle imageBitmap;
    NativeHandle imageOldObject;
    NativeHandle maskBitmap, maskOldObject;
};

constexpr int kControlCount = 256;

// The values of a slot that no createControl has touched yet: what a fresh
// parameter block holds for every one of its 256 entries.
void resetControlSlot(ControlSlot& slot, std::uint32_t windowTextColor);

}  // namespace vel
