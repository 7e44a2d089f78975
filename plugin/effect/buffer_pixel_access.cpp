// Accessor rules over plain memory.
#include "buffer_pixel_access.h"

#include <algorithm>
#include <cstdint>

#include "image_modes.h"

namespace vel::effect {

BufferPixelAccess::BufferPixelAccess(const ImageFormat& format, const TileGeometry& tile,
                                     ImageBuffers& buffers)
    : format_(format),
      tile_(tile),
      buffers_(buffers),
      sampleMax_(format.imageMode >= 10 ? kSampleMax16 : kSampleMax8),
      wide_(bytesPerSampleForMode(format.imageMode) == 2) {}

int BufferPixelAccess::load(const void* base, std::ptrdiff_t sampleIndex) const {
    if (wide_) return static_cast<const std::uint16_t*>(base)[sampleIndex];
    return static_cast<const std::uint8_t*>(base)[sampleIndex];
}

void BufferPixelAccess::store(void* base, std::ptrdiff_t sampleIndex, int v) const {
    if (wide_)
        static_cast<std::uint16_t*>(base)[sampleIndex] = static_cast<std::uint16_t>(v);
    else
        static_cast<std::uint8_t*>(base)[sampleIndex] = static_cast<std::uint8_t>(v);
}

int BufferPixelAccess::sampleAt(const SampleGrid& grid, int dx, int dy, int z) const {
    const char* row = static_cast<const char*>(grid.tileOrigin) + dy * grid.rowBytes;
    return load(row, static_cast<std::ptrdiff_t>(dx) * grid.pixelStride + z);
}

int BufferPixelAccess::readSource(int x, int y, int z) {
    if (z < 0) return 0;
    if (z >= format_.planes) {
        // The protocol's convention for a missing fourth plane: opaque.
        if (z == 3 && format_.planes < 4) return sampleMax_;
        return 0;
    }
    x = std::clamp(x, 0, tile_.bufferWidth - 1);
    y = std::clamp(y, 0, tile_.bufferHeight - 1);
    return sampleAt(buffers_.source, x - tile_.xStart, y - tile_.yStart, z);
}

int BufferPixelAccess::readOutput(int x, int y, int z) {
    if (z < 0 || z >= format_.planes) return 0;
    x = std::clamp(x, tile_.xStart, tile_.xEnd - 1);
    y = std::clamp(y, tile_.yStart, tile_.yEnd - 1);
    return sampleAt(buffers_.output, x - tile_.xStart, y - tile_.yStart, z);
}

int BufferPixelAccess::writeOutput(int x, int y, int z, int v) {
    v = std::clamp(v, 0, buffers_.outputMax);
    if (x < tile_.xStart || x >= tile_.xEnd || y < tile_.yStart || y >= tile_.yEnd) return v;
    if (z < 0 || z >= format_.planes) return v;
    char* row = static_cast<char*>(buffers_.output.tileOrigin) +
                (y - tile_.yStart) * buffers_.output.rowBytes;
    store(row, static_cast<std::ptrdiff_t>(x - tile_.xStart) * buffers_.output.pixelStride + z, v);
    return v;
}

int BufferPixelAccess::readScratch(int x, int y, int z) {
    if (!buffers_.scratch) {
        ++missingScratchAccesses_;
        return 0;
    }
    if (z < 0 || z >= tile_.bufferPlanes) return 0;
    x = std::clamp(x, 0, tile_.bufferWidth - 1);
    y = std::clamp(y, 0, tile_.bufferHeight - 1);
    return load(buffers_.scratch,
                tile_.bufferPlanes * (static_cast<std::ptrdiff_t>(tile_.bufferWidth) * y + x) + z);
}

int BufferPixelAccess::writeScratch(int x, int y, int z, int v) {
    if (!buffers_.scratch) {
        ++missingScratchAccesses_;
        return 0;
    }
    v = std::clamp(v, 0, sampleMax_);
    if (x < 0 || x >= tile_.bufferWidth || y < 0 || y >= tile_.bufferHeight) return v;
    if (z < 0 || z >= tile_.bufferPlanes) return v;
    store(buffers_.scratch,
          tile_.bufferPlanes * (static_cast<std::ptrdiff_t>(tile_.bufferWidth) * y + x) + z, v);
    return v;
}

}  // namespace vel::effect
