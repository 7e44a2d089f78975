// Basic types, geometry records and result codes of the Photoshop plug-in
// protocol, declared from the protocol's published facts.
//
// Portable on purpose: the host's buffer work and the native tests use these
// records without <windows.h>. Every width is spelled out (int32_t, not long)
// so that a native 64-bit build lays records out as a 64-bit Windows module.
#pragma once

#include <cstdint>

namespace ps {

using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;

using OSErr = int16;
using OSType = uint32;   // four-character code, first character in the high byte
using Fixed = int32;     // 16.16 fixed point
using Boolean = std::uint8_t;
using Ptr = char*;

// Opaque movable-memory handle. Host and plug-in each decide what stands
// behind one; the other side only passes it on or calls the handle suite.
struct HandleRecord;
using Handle = HandleRecord*;

constexpr OSType fourCC(char a, char b, char c, char d) {
    return (OSType(std::uint8_t(a)) << 24) | (OSType(std::uint8_t(b)) << 16) |
           (OSType(std::uint8_t(c)) << 8) | OSType(std::uint8_t(d));
}

struct Point16 {
    int16 v;
    int16 h;
};

struct Rect16 {
    int16 top;
    int16 left;
    int16 bottom;
    int16 right;
};

// 32-bit rectangle used by the pixel-map records of displayPixels.
struct VRect {
    int32 top;
    int32 left;
    int32 bottom;
    int32 right;
};

struct RGBColor {
    uint16 red;
    uint16 green;
    uint16 blue;
};

// Colour in the image's own mode, one byte per plane.
using FilterColor = std::uint8_t[4];

// Ten 16.16 values describing the monitor the host shows images on.
struct PlugInMonitor {
    Fixed gamma;
    Fixed redX, redY;
    Fixed greenX, greenY;
    Fixed blueX, blueY;
    Fixed whiteX, whiteY;
    Fixed ambient;
};

// Result codes.
constexpr OSErr noErr = 0;
constexpr OSErr readErr = -19;
constexpr OSErr writErr = -20;
constexpr OSErr openErr = -23;
constexpr OSErr dskFulErr = -34;
constexpr OSErr ioErr = -36;
constexpr OSErr eofErr = -39;
constexpr OSErr fnfErr = -43;
constexpr OSErr fLckdErr = -45;
constexpr OSErr vLckdErr = -46;
constexpr OSErr paramErr = -50;
constexpr OSErr memFullErr = -108;
constexpr OSErr nilHandleErr = -109;
constexpr OSErr memWZErr = -111;
constexpr OSErr userCanceledErr = -128;
constexpr OSErr filterBadParameters = -30100;
constexpr OSErr filterBadMode = -30101;
constexpr OSErr errPlugInHostInsufficient = -30900;
constexpr OSErr errPlugInPropertyUndefined = -30901;
constexpr OSErr errHostDoesNotSupportColStep = -30902;
constexpr OSErr errInvalidSamplePoint = -30903;
constexpr OSErr errReportString = -30904;

}  // namespace ps
