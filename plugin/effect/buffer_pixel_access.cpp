// The accessor rules over plain memory.
#include "buffer_pixel_access.h"

#include <cstdint>

#include "accessor_rules.h"
#include "image_modes.h"

namespace vel::effect {

namespace {

// The clamp area is the delivered rectangle cut to the buffer, so no read leaves the buffer even
// when delivered overhangs it. The grid's origin is the tile start (xStart, yStart).
template <typename Sample>
int readSourceAs(const ImageFormat& format, const TileGeometry& tile, const ImageBuffers& b, int x,
                 int y, int z) {
    const Area buffer{0, 0, tile.bufferWidth, tile.bufferHeight};
    return rules::readSource<Sample>(b.source, format.planes, rules::intersect(buffer, b.delivered),
                                     tile.xStart, tile.yStart, x, y, z);
}

// Output reads and writes stay within the tile, with exclusive ends.
Area tileArea(const TileGeometry& t) { return {t.xStart, t.yStart, t.xEnd, t.yEnd}; }

// Scratch image 1 covers the whole buffer, densely packed with bufferPlanes samples per pixel, not
// just the tile.
rules::ScratchShape scratchShape(const TileGeometry& t) {
    return {t.bufferWidth, t.bufferHeight, t.bufferPlanes};
}

}  // namespace

// wide_ is fixed here from the image mode: 16-bit modes use uint16_t samples and all others use
// uint8_t. Every accessor below dispatches on it.
BufferPixelAccess::BufferPixelAccess(const ImageFormat& format, const TileGeometry& tile,
                                     ImageBuffers& buffers)
    : format_(format), tile_(tile), buffers_(buffers), wide_(isSixteenBitMode(format.imageMode)) {}

int BufferPixelAccess::readSource(int x, int y, int z) {
    return wide_ ? readSourceAs<std::uint16_t>(format_, tile_, buffers_, x, y, z)
                 : readSourceAs<std::uint8_t>(format_, tile_, buffers_, x, y, z);
}

int BufferPixelAccess::readOutput(int x, int y, int z) {
    return wide_ ? rules::readOutput<std::uint16_t>(buffers_.output, format_.planes, tileArea(tile_), x, y, z)
                 : rules::readOutput<std::uint8_t>(buffers_.output, format_.planes, tileArea(tile_), x, y, z);
}

int BufferPixelAccess::writeOutput(int x, int y, int z, int v) {
    // The ceiling is the buffers' outputMax rather than the sample width. The clamped value comes
    // back even when the position falls outside the tile and nothing is stored.
    const int max = buffers_.outputMax;
    return wide_ ? rules::writeOutput<std::uint16_t>(buffers_.output, format_.planes, tileArea(tile_), max, x, y, z, v)
                 : rules::writeOutput<std::uint8_t>(buffers_.output, format_.planes, tileArea(tile_), max, x, y, z, v);
}

int BufferPixelAccess::readScratch(int x, int y, int z) {
    // Until attachScratch supplies memory, each access is counted, reads give 0 and nothing is
    // written.
    if (!buffers_.scratch) {
        ++missingScratchAccesses_;
        return 0;
    }
    return wide_ ? rules::readScratch<std::uint16_t>(buffers_.scratch, scratchShape(tile_), x, y, z)
                 : rules::readScratch<std::uint8_t>(buffers_.scratch, scratchShape(tile_), x, y, z);
}

int BufferPixelAccess::writeScratch(int x, int y, int z, int v) {
    if (!buffers_.scratch) {
        ++missingScratchAccesses_;
        return 0;
    }
    return wide_ ? rules::writeScratch<std::uint16_t>(buffers_.scratch, scratchShape(tile_), x, y, z, v)
                 : rules::writeScratch<std::uint8_t>(buffers_.scratch, scratchShape(tile_), x, y, z, v);
}

}  // namespace vel::effect
