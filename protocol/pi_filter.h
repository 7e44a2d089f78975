// The filter side of the Photoshop plug-in protocol: selectors, image modes,
// filter cases, the about record and the filter record.
//
// The filter record is packed on 4-byte boundaries in both Windows builds, so
// its pointers sit at 4-byte offsets in the 64-bit layout too. Every field's
// offset is checked at compile time against the published table
// (filterrecord-layout.tsv, see filter_record_layout.cpp).
#pragma once

#include <cstdint>

#include "pi_basic.h"
#include "pi_descriptor.h"
#include "pi_suites.h"

namespace ps {

// Selectors, compared as signed 16-bit values.
enum FilterSelector : int16 {
    // The int16 base matches PluginMainProc's int16 selector argument, so a selector compares
    // without conversion. The values run 0 to 5.
    filterSelectorAbout = 0,
    filterSelectorParameters = 1,
    filterSelectorPrepare = 2,
    filterSelectorStart = 3,
    filterSelectorContinue = 4,
    filterSelectorFinish = 5,
};

// With a fixed int16 base, converting any int16 from FilterRecord::imageMode to ImageMode is
// defined, even for values not listed here.
enum ImageMode : int16 {
    plugInModeBitmap = 0,
    plugInModeGrayScale = 1,
    plugInModeIndexedColor = 2,
    plugInModeRGBColor = 3,
    plugInModeCMYKColor = 4,
    plugInModeHSLColor = 5,
    plugInModeHSBColor = 6,
    plugInModeMultichannel = 7,
    plugInModeDuotone = 8,
    plugInModeLabColor = 9,
    plugInModeGray16 = 10,
    plugInModeRGB48 = 11,
    plugInModeLab48 = 12,
    plugInModeCMYK64 = 13,
    plugInModeDeepMultichannel = 14,
    plugInModeDuotone16 = 15,
    plugInModeRGB96 = 16,
    plugInModeGray32 = 17,
};

enum FilterCase : int16 {
    // -1 marks an unsupported case and no case has the value 0. Supported cases run 1 to 7.
    filterCaseUnsupported = -1,
    filterCaseFlatImageNoSelection = 1,
    filterCaseFlatImageWithSelection = 2,
    filterCaseFloatingSelection = 3,
    filterCaseEditableTransparencyNoSelection = 4,
    filterCaseEditableTransparencyWithSelection = 5,
    filterCaseProtectedTransparencyNoSelection = 6,
    filterCaseProtectedTransparencyWithSelection = 7,
};

// samplingSupport values.
enum SamplingSupport : std::uint8_t {
    // FilterRecord::samplingSupport is a char, so these uint8_t values are stored through a
    // conversion. All three fit either signedness of char.
    hostDoesNotSupportSampling = 0,
    hostSupportsIntegralSampling = 1,
    hostSupportsFractionalSampling = 2,
};

// The records below hold only pointers to these types, so a declaration is enough for the layout:
// each field is one pointer wide.
struct SPBasicSuite;
struct ResourceProcs;
struct ImageServicesProcs;
struct PropertyProcs;
struct ChannelPortProcs;
struct ReadImageDocumentDesc;

// Handed with filterSelectorAbout instead of the filter record.
struct AboutRecord {
    // Three pointers plus 244 bytes make 256 bytes in a 32-bit build. In a 64-bit build they make
    // 268, which natural alignment rounds up to 272.
    void* platformData;
    SPBasicSuite* sSPBasic;
    void* plugInRef;
    char reserved[244];
};

#pragma pack(push, 4)
// Under pack(4) a pointer after a 4-byte field is not moved to 8. abortProc is at offset 4 in both
// builds, and progressProc is at 8 in a 32-bit build and 12 in a 64-bit one.
struct FilterRecord {
    int32 serialNumber;
    TestAbortProc abortProc;
    ProgressProc progressProc;
    Handle parameters;

    Point16 imageSize;
    int16 planes;
    Rect16 filterRect;
    RGBColor background;
    RGBColor foreground;
    int32 maxSpace;
    int32 bufferSpace;

    Rect16 inRect;
    int16 inLoPlane;
    int16 inHiPlane;
    Rect16 outRect;
    int16 outLoPlane;
    int16 outHiPlane;

    void* inData;
    int32 inRowBytes;
    void* outData;
    int32 outRowBytes;

    // The three one-byte flags are followed by one byte of padding, because Rect16 needs 2-byte
    // alignment. maskData then lands 12 bytes after isFloating.
    Boolean isFloating;
    Boolean haveMask;
    Boolean autoMask;
    Rect16 maskRect;
    void* maskData;
    int32 maskRowBytes;

    // Each FilterColor is a 4-byte array, one byte per plane.
    FilterColor backColor;
    FilterColor foreColor;
    OSType hostSig;
    HostProc hostProc;
    // This holds an ImageMode value as a plain int16. Two padding bytes follow it so that
    // imageHRes starts on a 4-byte boundary.
    int16 imageMode;
    Fixed imageHRes;
    Fixed imageVRes;
    Point16 floatCoord;
    Point16 wholeSize;
    // Ten 16.16 values make 40 bytes inline, with no pointer.
    PlugInMonitor monitor;
    void* platformData;
    BufferProcs* bufferProcs;
    ResourceProcs* resourceProcs;
    ProcessEventProc processEvent;
    DisplayPixelsProc displayPixels;
    HandleProcs* handleProcs;

    Boolean supportsDummyChannels;
    Boolean supportsAlternateLayouts;
    int16 wantLayout;
    // This holds a FilterCase value as a plain int16.
    int16 filterCase;
    int16 dummyPlaneValue;
    void* premiereHook;
    AdvanceStateProc advanceState;
    Boolean supportsAbsolute;
    Boolean wantsAbsolute;
    void* getPropertyObsolete;
    Boolean cannotUndo;
    Boolean supportsPadding;
    int16 inputPadding;
    int16 outputPadding;
    int16 maskPadding;
    char samplingSupport;
    char reservedByte;
    // These are 16.16 fixed point: 1.0 is 65536 (0x00010000) and 0.5 is 32768.
    Fixed inputRate;
    Fixed maskRate;
    ColorServicesProc colorServices;

    int16 inLayerPlanes;
    int16 inTransparencyMask;
    int16 inLayerMasks;
    int16 inInvertedLayerMasks;
    int16 inNonLayerPlanes;
    int16 outLayerPlanes;
    int16 outTransparencyMask;
    int16 outLayerMasks;
    int16 outInvertedLayerMasks;
    int16 outNonLayerPlanes;
    int16 absLayerPlanes;
    int16 absTransparencyMask;
    int16 absLayerMasks;
    int16 absInvertedLayerMasks;
    int16 absNonLayerPlanes;
    int16 inPreDummyPlanes;
    int16 inPostDummyPlanes;
    int16 outPreDummyPlanes;
    int16 outPostDummyPlanes;

    int32 inColumnBytes;
    int32 inPlaneBytes;
    int32 outColumnBytes;
    int32 outPlaneBytes;

    ImageServicesProcs* imageServicesProcs;
    PropertyProcs* propertyProcs;
    int16 inTileHeight;
    int16 inTileWidth;
    Point16 inTileOrigin;
    int16 absTileHeight;
    int16 absTileWidth;
    Point16 absTileOrigin;
    int16 outTileHeight;
    int16 outTileWidth;
    Point16 outTileOrigin;
    int16 maskTileHeight;
    int16 maskTileWidth;
    Point16 maskTileOrigin;

    PIDescriptorParameters* descriptorParameters;
    std::uint8_t* errorString;  // Pascal string the plug-in may fill
    ChannelPortProcs* channelPortProcs;
    ReadImageDocumentDesc* documentInfo;
    SPBasicSuite* sSPBasic;
    void* plugInRef;
    int32 depth;
    char reserved[66];
};
#pragma pack(pop)

// The exported entry point every filter module offers.
using PluginMainProc = void (*)(int16 selector, void* record, std::intptr_t* data, int16* result);

}  // namespace ps
