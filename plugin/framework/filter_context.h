// The process-wide record rebuilt at every Start and handed to every effect
// handler: host snapshot, tile geometry, control values, tables and texts.
// The effect reads its fields by position, so groups stay in this order.
#pragma once

#include <cstdint>

#include "control_slot.h"
#include "parameter_block.h"

namespace vel {

using PixelRead = std::int32_t (*)(std::int32_t x, std::int32_t y, std::int32_t z);
using PixelWrite = std::int32_t (*)(std::int32_t x, std::int32_t y, std::int32_t z,
                                    std::int32_t value);

constexpr std::int64_t kContextMarker = 0x7FF7FFFFFFFFFFFF;
constexpr int kContextTextCount = 13;
constexpr int kWorkValueCount = 16;
constexpr int kAngleSteps = 1024;

// Texts of the context with a fixed role; 0-8 come from the parameter block.
enum ContextText : int {
    kTextTitle = 2,
    kTextEffectF = 9,
    kTextImageMode = 10,
    kTextEffectH = 11,
    kTextPluginFolder = 12,
};

constexpr int kScratchImageCount = 4;
// handlerOptions[kFirstScratchOption + i] asks for scratch image i + 1.
constexpr int kFirstScratchOption = 3;

struct ScratchImage {
    void* address;
    void* bufferId;
};

struct FilterContext {
    // 1. header
    std::int64_t marker;
    std::int32_t headerZero;
    std::int32_t headerOne;
    std::int32_t contextSize;

    // 2. processing state
    std::int32_t workValues[kWorkValueCount];
    std::int32_t bufferWidth, bufferHeight, bufferPlanes;
    std::int32_t angleSteps;
    std::int32_t halfDiagonal;
    std::int32_t effectWidth, effectHeight, effectPlanes;
    std::int32_t eventControl;
    std::int32_t eventCode;
    std::int32_t eventValue;
    std::int32_t eventMessage;
    std::int32_t eventNotify;
    std::int32_t eventKind;
    std::int32_t samplingFactor;
    std::int32_t zoomScale;
    std::int32_t zoomScale2;

    // 3. tile geometry of the current request
    std::int32_t tileRows, tileColumns;
    std::int32_t inPixelStride;
    std::int32_t inRowBytes;
    std::int32_t outRowBytes;
    std::int32_t maskRowBytes;
    std::int32_t outPixelStride;
    std::int32_t maskPixelStride;
    std::int32_t xStart, xEnd, yStart, yEnd;

    // 4. options and tiling from the parameter block
    std::int32_t handlerOptions[8];
    std::int32_t customTiling;
    std::int32_t inputMargin;
    std::int32_t tileHeight;
    std::int32_t tileWidth;
    std::int32_t previewMode;
    std::int32_t scriptedCount;

    // 5. scratch images 1-4
    ScratchImage scratch[kScratchImageCount];

    // 6. effect data kept between runs
    std::uint8_t persistentData[kPersistentDataSize];

    // 7. window and pointers
    NativeHandle dialogWindow;
    void* MyAdjustedInData;
    void* outData;
    void* maskData;

    // 8. host snapshot
    std::int32_t serialNumber;
    std::int32_t showDialog;
    std::int32_t imageWidth, imageHeight;
    std::int32_t filterLeft, filterTop, filterRight, filterBottom;
    std::int32_t filterWidth, filterHeight;
    std::int32_t planes;
    std::int32_t colorChannels;
    std::int32_t maxSpace;
    std::int32_t bufferSpace;
    std::int32_t isFloating;
    std::int32_t haveMask;
    std::int32_t autoMask;
    std::uint32_t backColor, foreColor;    // 0xAABBGGRR, masked by mode
    std::uint32_t background, foreground;  // 0x00BBGGRR
    std::uint32_t hostSig;
    void* platformData;  // a pointer: kept whole in the 64-bit build
    double imageHRes, imageVRes;
    std::int32_t imageMode;
    std::int32_t wholeWidth, wholeHeight;
    std::int32_t filterCase;
    std::int32_t samplingSupport;
    std::int32_t zoom;

    // 9. texts
    char texts[kContextTextCount][kTextSize];

    // 10. trailer
    std::uint8_t trailer[kTrailerSize];

    // 11. constants
    double roundingBias;
    double radiansToSteps;
    float one;
    std::int32_t effectConstants[4];

    // 12. pixel accessors, chosen by image mode at Start
    PixelRead readSource;
    PixelRead readOutput;
    PixelRead readScratch[4];
    PixelWrite writeOutput;
    PixelWrite writeScratch[4];
    PixelRead readPolar;

    // 13-16. work cells, control values and angle tables
    std::int32_t cells[1024];
    std::int32_t ctl[kControlCount];
    std::int32_t sineTable[kAngleSteps];
    std::int32_t tangentTable[kAngleSteps / 2];
};

// The one instance every part of the module works on.
extern FilterContext gContext;

}  // namespace vel
