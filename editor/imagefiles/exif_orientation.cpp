#include "exif_orientation.h"

#include <cstring>

namespace psrun {
namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;

// A TIFF structure (a TIFF file, or the block inside a JPEG's Exif segment)
// read with its own byte order; every read is bounded by the block.
class TiffBlock {
public:
    TiffBlock(const std::uint8_t* data, std::size_t size)
        : data_(data),
          size_(size),
          bigEndian_(size >= 4 && std::memcmp(data, "MM\0*", 4) == 0),
          valid_(size >= 8 && (bigEndian_ || std::memcmp(data, "II*\0", 4) == 0)) {}

    // Orientation from the first directory, or 0.
    int orientation() const {
        if (!valid_) return 0;
        const std::uint32_t directory = u32(4);
        if (directory > size_ || size_ - directory < 2) return 0;
        const std::uint16_t entries = u16(directory);
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::size_t at = directory + 2 + static_cast<std::size_t>(i) * 12;
            if (at + 12 > size_) return 0;
            if (u16(at) != kOrientationTag) continue;
            const std::uint16_t type = u16(at + 2);
            if (type != 3 || u32(at + 4) < 1) return 0;  // SHORT, at least one value
            return u16(at + 8);
        }
        return 0;
    }

private:
    std::uint16_t u16(std::size_t at) const {
        return bigEndian_ ? static_cast<std::uint16_t>(data_[at] << 8 | data_[at + 1])
                          : static_cast<std::uint16_t>(data_[at + 1] << 8 | data_[at]);
    }
    std::uint32_t u32(std::size_t at) const {
        const std::uint32_t high = u16(at + (bigEndian_ ? 0 : 2)), low = u16(at + (bigEndian_ ? 2 : 0));
        return high << 16 | low;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    const bool bigEndian_;
    const bool valid_;
};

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
            return TiffBlock(head + at + 10, length - 8).orientation();
        at += 2 + length;
    }
    return 0;
}

}  // namespace

int exifOrientation(const std::uint8_t* head, std::size_t size) {
    int orientation = 0;
    if (size >= 2 && head[0] == 0xFF && head[1] == 0xD8) orientation = jpegOrientation(head, size);
    else orientation = TiffBlock(head, size).orientation();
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
