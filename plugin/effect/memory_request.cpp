// A processing request in ordinary memory.
#include "memory_request.h"

#include <cstring>

#include "image_modes.h"

namespace vel::effect {

// Sizes the source before setTile, which copies it into the output and binds the pointers. Each
// source row holds bufferWidth × planes samples plus rowPadding; for example, width 10, 3 planes
// and padding 2 give 32 samples, or 64 bytes at 16 bits. A 16-bit mode gets sampleMax 32768; any
// other mode gets 255.
MemoryRequest::MemoryRequest(const ImageFormat& format, int bufferWidth, int bufferHeight,
                             int rowPadding)
    : format_(format),
      sampleMax_(isSixteenBitMode(format.imageMode) ? kSampleMax16 : kSampleMax8),
      bytes_(bytesPerSampleForMode(format.imageMode)),
      rowPadding_(rowPadding),
      sourceRowSamples_(static_cast<std::ptrdiff_t>(bufferWidth) * format.planes + rowPadding) {
    tile_.bufferWidth = bufferWidth;
    tile_.bufferHeight = bufferHeight;
    tile_.bufferPlanes = format.planes;
    source_.assign(static_cast<std::size_t>(sourceRowSamples_) * bufferHeight * bytes_, 0);
    buffers_.outputMax = sampleMax_;
    buffers_.source.pixelStride = format.planes;
    buffers_.source.rowBytes = sourceRowSamples_ * bytes_;
    buffers_.output.pixelStride = format.planes;
    allocateScratch();
    setTile(0, 0, bufferWidth, bufferHeight);
}

// The copied buffers_ still point into other's vectors, so bindBuffers re-points them at this
// object's own copies. rowBytes and outputMax carry over unchanged.
MemoryRequest::MemoryRequest(const MemoryRequest& other)
    : format_(other.format_),
      tile_(other.tile_),
      sampleMax_(other.sampleMax_),
      bytes_(other.bytes_),
      rowPadding_(other.rowPadding_),
      sourceRowSamples_(other.sourceRowSamples_),
      outputRowSamples_(other.outputRowSamples_),
      source_(other.source_),
      output_(other.output_),
      scratch_(other.scratch_),
      buffers_(other.buffers_) {
    bindBuffers();
}

// Must run after anything that reassigns source_, output_ or scratch_, since those pointers then
// go stale. An empty scratch is shown as null.
void MemoryRequest::bindBuffers() {
    buffers_.source.tileOrigin = &source_[sourceIndex(tile_.xStart, tile_.yStart, 0) * bytes_];
    buffers_.output.tileOrigin = output_.data();
    buffers_.scratch = scratch_.empty() ? nullptr : scratch_.data();
}

// Gives an index in samples; callers multiply by bytes_. The row stride includes the padding.
std::size_t MemoryRequest::sourceIndex(int x, int y, int z) const {
    return static_cast<std::size_t>(y * sourceRowSamples_ +
                                    static_cast<std::ptrdiff_t>(x) * format_.planes + z);
}

// x and y are buffer coordinates, counted from the tile's corner. For example, with xStart 4 and 3
// planes, x 5 and z 1 give 3 + 1 = 4 in the first tile row.
std::size_t MemoryRequest::outputIndex(int x, int y, int z) const {
    return static_cast<std::size_t>((y - tile_.yStart) * outputRowSamples_ +
                                    static_cast<std::ptrdiff_t>(x - tile_.xStart) * format_.planes +
                                    z);
}

void MemoryRequest::setTile(int xStart, int yStart, int xEnd, int yEnd) {
    tile_.xStart = xStart;
    tile_.yStart = yStart;
    tile_.xEnd = xEnd;
    tile_.yEnd = yEnd;
    outputRowSamples_ = static_cast<std::ptrdiff_t>(xEnd - xStart) * format_.planes + rowPadding_;
    // Reallocates the output, which is why bindBuffers follows. Each row copies only the tile's
    // samples, so the padding stays zero.
    output_.assign(static_cast<std::size_t>(outputRowSamples_) * (yEnd - yStart) * bytes_, 0);
    for (int y = yStart; y < yEnd; ++y)
        std::memcpy(&output_[outputIndex(xStart, y, 0) * bytes_],
                    &source_[sourceIndex(xStart, y, 0) * bytes_],
                    static_cast<std::size_t>(xEnd - xStart) * format_.planes * bytes_);
    bindBuffers();
    buffers_.output.rowBytes = outputRowSamples_ * bytes_;
}

// i counts samples; 16-bit samples are read with memcpy, so no alignment is assumed.
static int loadSample(const std::vector<std::uint8_t>& v, std::size_t i, int bytes) {
    if (bytes == 2) {
        std::uint16_t s;
        std::memcpy(&s, &v[i * 2], 2);
        return s;
    }
    return v[i];
}

// value is narrowed to the sample width with no clamping; 256 stored at 8 bits becomes 0.
static void storeSample(std::vector<std::uint8_t>& v, std::size_t i, int bytes, int value) {
    if (bytes == 2) {
        std::uint16_t s = static_cast<std::uint16_t>(value);
        std::memcpy(&v[i * 2], &s, 2);
    } else {
        v[i] = static_cast<std::uint8_t>(value);
    }
}

void MemoryRequest::setSource(int x, int y, int z, int v) {
    storeSample(source_, sourceIndex(x, y, z), bytes_, v);
}

int MemoryRequest::source(int x, int y, int z) const {
    return loadSample(source_, sourceIndex(x, y, z), bytes_);
}

int MemoryRequest::output(int x, int y, int z) const {
    return loadSample(output_, outputIndex(x, y, z), bytes_);
}

void MemoryRequest::setOutput(int x, int y, int z, int v) {
    storeSample(output_, outputIndex(x, y, z), bytes_, v);
}

// Releases the memory and nulls buffers_.scratch, so code reading the buffers sees that no scratch
// is present.
void MemoryRequest::dropScratch() {
    scratch_.clear();
    scratch_.shrink_to_fit();
    buffers_.scratch = nullptr;
}

// Reads the buffer size from tile_, so the constructor sets it first. Reallocating invalidates any
// pointer returned earlier.
void* MemoryRequest::allocateScratch() {
    // The framework's size: every sample of the rectangle plus three spare.
    scratch_.assign(
        (static_cast<std::size_t>(tile_.bufferWidth) * tile_.bufferHeight * tile_.bufferPlanes +
         3) *
            bytes_,
        0);
    buffers_.scratch = scratch_.data();
    return buffers_.scratch;
}

// The run holds its own copies of format and tile, so a later setTile leaves it unchanged.
EffectRun MemoryRequest::makeRun(const EffectSettings& settings, bool previewMode, int zoom) const {
    EffectRun run;
    run.format = format_;
    run.tile = tile_;
    run.previewMode = previewMode;
    run.zoom = zoom;
    run.settings = settings;
    return run;
}

// Ordered by row, then pixel, then plane; the padding is skipped.
std::vector<int> MemoryRequest::outputSamples() const {
    std::vector<int> all;
    for (int y = tile_.yStart; y < tile_.yEnd; ++y)
        for (int x = tile_.xStart; x < tile_.xEnd; ++x)
            for (int z = 0; z < format_.planes; ++z) all.push_back(output(x, y, z));
    return all;
}

}  // namespace vel::effect
