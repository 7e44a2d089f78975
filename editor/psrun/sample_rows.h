// Turning decoded rows of a file into the planes a filter is offered, and
// back into rows an encoder takes.
#pragma once

#include "host_image.h"

#include <cstdint>

namespace psrun {

// 16-bit file samples (0..65535) and the protocol's 16-bit range (0..32768), rounded.
inline std::uint16_t toProtocol16(std::uint32_t fileSample) {
    return static_cast<std::uint16_t>((fileSample * 32768u * 2u + 65535u) / (2u * 65535u));
}
// A module may leave samples above 32768; they are white, and the clamp
// keeps the arithmetic below inside 32 bits.
inline std::uint16_t toFile16(std::uint32_t protocolSample) {
    if (protocolSample > 32768u) protocolSample = 32768u;
    return static_cast<std::uint16_t>((protocolSample * 65535u * 2u + 32768u) / (2u * 32768u));
}

// What becomes of a file's transparency when it is read.
enum class Transparency {
    Drop,             // colour planes only, as stored
    KeepWhenPresent,  // an alpha plane when some pixel is not fully opaque
    Always,           // an alpha plane always (opaque where the file has none)
};

// Layouts of file rows, as the encoders and decoders hand them.
enum class RowLayout { Gray8, Gray16, Bgr24, Rgb24, Bgr32, Bgra32, Rgba32, Rgb48, Rgba64 };
int bytesPerPixel(RowLayout layout);
bool hasAlpha(RowLayout layout);
bool isSixteenBit(RowLayout layout);

// A decoded row in any layout above becomes row y of `image`: 1 or 3 colour planes (gray by luminance), then alpha
// when the image has a transparency plane.
void unpackRow(const std::uint8_t* row, RowLayout layout, int width, pshost::PlanarImage& image, int y,
               bool gray, bool alpha);
// Row y of `image` in the encoder's layout; missing alpha is opaque, and a
// layout without alpha gets the picture laid over white.
void packRow(const pshost::PlanarImage& image, int y, bool gray, bool alpha, RowLayout layout, std::uint8_t* row);

// Whether every sample of `plane` is the depth's full value (opaque).
bool planeIsFull(const pshost::PlanarImage& image, int plane);
// `image` without its last plane.
pshost::PlanarImage withoutLastPlane(const pshost::PlanarImage& image);

}  // namespace psrun
