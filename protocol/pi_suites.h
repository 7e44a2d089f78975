// Callback suites and service records a filter host hands to a plug-in:
// buffer and handle procedures, pixel maps for displayPixels, colour services
// and the platform record. Natural alignment, as the protocol publishes them.
//
// Every procedure uses the platform's default C calling convention.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pi_basic.h"

namespace ps {

// --- Simple callbacks -------------------------------------------------------

using TestAbortProc = Boolean (*)();
using ProgressProc = void (*)(int32 done, int32 total);
using HostProc = void (*)(int16 selector, std::intptr_t* data);
using ProcessEventProc = void (*)(void* event);
using AdvanceStateProc = OSErr (*)();

// --- Buffer suite -----------------------------------------------------------

struct BufferRecord;
using BufferID = BufferRecord*;

using AllocateBufferProc = OSErr (*)(int32 size, BufferID* bufferID);
using LockBufferProc = Ptr (*)(BufferID bufferID, Boolean moveHigh);
using UnlockBufferProc = void (*)(BufferID bufferID);
using FreeBufferProc = void (*)(BufferID bufferID);
using BufferSpaceProc = int32 (*)();

// numBufferProcs pairs with this version and counts the five procedure pointers that BufferProcs
// lists.
constexpr int16 kCurrentBufferProcsVersion = 2;

struct BufferProcs {
    int16 bufferProcsVersion;
    int16 numBufferProcs;
    // allocateProc takes an int32 size and returns the buffer through an out pointer. lockProc
    // yields the usable Ptr, and unlockProc and freeProc take the same BufferID.
    AllocateBufferProc allocateProc;
    LockBufferProc lockProc;
    UnlockBufferProc unlockProc;
    FreeBufferProc freeProc;
    BufferSpaceProc spaceProc;
};

// --- Handle suite -----------------------------------------------------------

using NewPIHandleProc = Handle (*)(int32 size);
using DisposePIHandleProc = void (*)(Handle h);
using GetPIHandleSizeProc = int32 (*)(Handle h);
using SetPIHandleSizeProc = OSErr (*)(Handle h, int32 newSize);
using LockPIHandleProc = Ptr (*)(Handle h, Boolean moveHigh);
using UnlockPIHandleProc = void (*)(Handle h);
using RecoverSpaceProc = void (*)(int32 size);
using DisposeRegularHandleProc = void (*)(Handle h);

// Version 2 of the handle suite. HandleProcs lists eight procedure pointers.
constexpr int16 kCurrentHandleProcsVersion = 2;

struct HandleProcs {
    int16 handleProcsVersion;
    int16 numHandleProcs;
    // Sizes are int32 here and in setSizeProc and getSizeProc, so a handle cannot be described
    // past 2^31-1 bytes.
    NewPIHandleProc newProc;
    DisposePIHandleProc disposeProc;
    GetPIHandleSizeProc getSizeProc;
    SetPIHandleSizeProc setSizeProc;
    LockPIHandleProc lockProc;
    UnlockPIHandleProc unlockProc;
    RecoverSpaceProc recoverSpaceProc;
    DisposeRegularHandleProc disposeRegularHandleProc;
};

// --- displayPixels ----------------------------------------------------------

struct PSPixelMask {
    // next chains masks into a singly linked list.
    PSPixelMask* next;
    void* maskData;
    int32 rowBytes;
    int32 colBytes;
    int32 maskDescription;
};

// Under natural alignment, version, the 16-byte bounds and four int32 fill bytes 0 to 35. baseAddr
// therefore sits at 36 in a 32-bit build and, after 4 bytes of padding, at 40 in a 64-bit one.
struct PSPixelMap {
    int32 version;
    VRect bounds;
    int32 imageMode;
    int32 rowBytes;
    int32 colBytes;
    int32 planeBytes;
    void* baseAddr;
    // Version 1 and later.
    PSPixelMask* mat;
    PSPixelMask* masks;
    int32 maskPhaseRow;
    int32 maskPhaseCol;
};

// platformContext is the device context to draw on.
using DisplayPixelsProc = OSErr (*)(const PSPixelMap* source, const VRect* srcRect, int32 dstRow,
                                    int32 dstCol, void* platformContext);

// --- Colour services --------------------------------------------------------

enum ColorServicesSelector : int16 {
    plugIncolorServicesChooseColor = 0,
    plugIncolorServicesConvertColor = 1,
    plugIncolorServicesSamplePoint = 2,
    plugIncolorServicesGetSpecialColor = 3,
};

enum ColorSpace : int16 {
    plugIncolorServicesRGBSpace = 0,
    plugIncolorServicesHSBSpace = 1,
    plugIncolorServicesCMYKSpace = 2,
    plugIncolorServicesLabSpace = 3,
    plugIncolorServicesGraySpace = 4,
    plugIncolorServicesHSLSpace = 5,
    plugIncolorServicesXYZSpace = 6,
    // -1 is the only negative space and stands apart from the numbered spaces 0 to 6.
    plugIncolorServicesChosenSpace = -1,
};

// 32-bit layout: 4 + 6 + 2 = 12 bytes, two pointers bring it to 20, colorComponents to 28,
// reserved to 32 and the union to 36. The 64-bit layout pads 12 to 16, then reaches 32, 40, 48 and
// 56. These are the sizes asserted below.
struct ColorServicesInfo {
    int32 infoSize;
    int16 selector;
    int16 sourceSpace;
    int16 resultSpace;
    Boolean resultGamutInfoValid;
    Boolean resultInGamut;
    void* reservedSourceSpaceInfo;
    void* reservedResultSpaceInfo;
    int16 colorComponents[4];
    void* reserved;
    union {
        std::uint8_t* pickerPrompt;  // Pascal string
        Point16* globalSamplePoint;
        int32 specialColorID;
    } selectorParameter;
};

using ColorServicesProc = OSErr (*)(ColorServicesInfo* info);

// --- Platform record --------------------------------------------------------

// First word: the window the plug-in's dialogs belong to.
struct PlatformData {
    // intptr_t has pointer width in both builds, so the window handle fits without including
    // <windows.h>.
    std::intptr_t hwnd;
};

// --- Natural-alignment sizes the protocol publishes -------------------------

static_assert(sizeof(ColorServicesInfo) == (sizeof(void*) == 4 ? 36 : 56),
              "colour-services record size");
// Both suites open with two int16 (4 bytes). Natural alignment pads them to 8 in a 64-bit build,
// so the first procedure sits at a pointer-size offset either way.
static_assert(offsetof(BufferProcs, allocateProc) == sizeof(void*), "buffer suite header");
static_assert(offsetof(HandleProcs, newProc) == sizeof(void*), "handle suite header");

}  // namespace ps
