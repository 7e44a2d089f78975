// The record the host keeps for us in the filter record's `parameters` handle
// and gives back on every later run. Hosts store it between sessions as raw
// bytes, so field order and widths are fixed: never reorder or resize.
#pragma once

#include <cstdint>

#include "control_slot.h"

namespace vel {

// frameworkFlags bits the framework itself reads.
enum FrameworkFlag : std::uint32_t {
    kFlagTrace = 0x1,
    kFlagPreviewDragging = 0x8,
    kFlagPadWithZero = 0x10,
    kFlagBigGulp = 0x40,
    kFlagFlushAfterLastTile = 0x100,
    kFlagCustomTiling = 0x1000000,
};

constexpr std::uint32_t kDefaultFrameworkFlags = 0x840724;
constexpr int kPersistentDataSize = 10600;
constexpr int kBlockTextCount = 11;
constexpr int kTextSize = 256;
constexpr int kTrailerSize = 40;
constexpr int kRegistryKeySize = 261;

// Where a fixed item of the dialog template sits, in dialog units.
struct ItemPlace {
    std::int32_t x, y, width, height;
};

// What the dialog remembers of itself between openings.
struct DialogState {
    std::int32_t firstOpening;
    std::int32_t windowLeft, windowTop, windowRight, windowBottom;
    std::int32_t maximised;
    std::uint32_t windowStyle;
    std::uint32_t windowExtendedStyle;
    NativeHandle windowRegion;
    char title[1024];
    char backgroundImage[261];
    std::int32_t backgroundImageEnabled;
    std::int32_t backgroundImageMode;   // 0 at the origin, 1 tiled, 2 stretched
    std::int32_t backgroundStretchMode;  // the platform's stretch-blit mode
    std::uint32_t gradientColor1;
    std::uint32_t gradientColor2;
    std::int32_t gradientDirection;
    std::int32_t dragMode;
    std::int32_t themed;
    std::int32_t minTrackWidth, minTrackHeight;
    std::int32_t maxTrackWidth, maxTrackHeight;
    ItemPlace previewPlace;
    ItemPlace framePlace;
    ItemPlace progressPlace;
    ItemPlace zoomButtonPlace;
};

struct ParameterBlock {
    std::int16_t blockVersion;
    std::int16_t reserved;
    std::uint32_t frameworkFlags;
    std::int16_t queryForParameters;
    ControlSlot controls[kControlCount];
    DialogState dialog;
    std::int32_t registryRoot;
    char registryKey[kRegistryKeySize];
    std::int32_t handlerOptions[8];
    std::int32_t inputMargin;
    std::int32_t tileHeight;
    std::int32_t tileWidth;
    std::uint8_t persistentData[kPersistentDataSize];
    char texts[kBlockTextCount][kTextSize];
    std::uint8_t trailer[kTrailerSize];
};

// Colours of the running system that the defaults copy.
struct SystemColors {
    std::uint32_t buttonFace;
    std::uint32_t windowText;
};

// Fills a zeroed block with the values of a first run.
void fillParameterDefaults(ParameterBlock& block, const SystemColors& colors);

// True when the trace bit is on and the preview is not being dragged.
inline bool traceEnabled(const ParameterBlock& block) {
    return (block.frameworkFlags & kFlagTrace) && !(block.frameworkFlags & kFlagPreviewDragging);
}

}  // namespace vel
