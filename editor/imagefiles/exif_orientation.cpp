#include "exif_orientation.h"

#include "tiff_directory.h"

#include <cstring>

namespace psrun {
namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;

int tiffOrientation(const std::uint8_t* block, std::size_t size) {
    return static_cast<int>(TiffDirectory(block, size).value(kOrientationTag, 0));
}

// The orientation in a JPEG's Exif segment, or 0. Segments are walked up to
// the start of the compressed data.
int jpegOrientation(const std::uint8_t* head, std::size_t size) {
    std::size_t at = 2;  // after the start-of-image marker
    while (at + 4 <= size && head[at] == 0xFF) {
        const std::uint8_t marker = head[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 0;  // compressed data or end: no Exif before it
        const std::size_t length = static_cast<std::size_t>(head[at + 2] << 8 | head[at + 3]);
        if (length < 2 || at + 2 + length > size) return 0;
        if (marker == 0xE1 && length >= 8 && std::memcmp(head + at + 4, "Exif\0\0", 6) == 0)
            return tiffOrientation(head + at + 10, length - 8);
        at += 2 + length;
    }
    return 0;
}

}  // namespace

int exifOrientation(const std::uint8_t* head, std::size_t size) {
    int orientation = 0;
    if (size >= 2 && head[0] == 0xFF && head[1] == 0xD8) orientation = jpegOrientation(head, size);
    else orientation = tiffOrientation(head, size);
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

bool orientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

pshost::PlanarImage orientedImage(const pshost::PlanarImage& stored, int orientation) {
    const int w = stored.width(), h = stored.height();
    const bool swapped = orientationSwapsSides(orientation);
    pshost::PlanarImage seen(swapped ? h : w, swapped ? w : h, stored.channels(), stored.sampleBytes());
    for (int Y = 0; Y < seen.height(); ++Y)
        for (int X = 0; X < seen.width(); ++X) {
            // the stored pixel that is seen at (X, Y)
            int x = X, y = Y;
            switch (orientation) {
            case 2: x = w - 1 - X; break;                      // mirrored left to right
            case 3: x = w - 1 - X, y = h - 1 - Y; break;       // upside down
            case 4: y = h - 1 - Y; break;                      // mirrored top to bottom
            case 5: x = Y, y = X; break;                       // mirrored along the main diagonal
            case 6: x = Y, y = h - 1 - X; break;               // stored a quarter turn anticlockwise
            case 7: x = w - 1 - Y, y = h - 1 - X; break;       // mirrored along the other diagonal
            case 8: x = w - 1 - Y, y = X; break;               // stored a quarter turn clockwise
            default: break;
            }
            for (int c = 0; c < stored.channels(); ++c) seen.setSample(X, Y, c, stored.sample(x, y, c));
        }
    return seen;
}

}  // namespace psrun
