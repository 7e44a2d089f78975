// One processing request held in ordinary memory, laid out as the framework
// holds a host's: the source over the whole sampled filter rectangle, the
// output over the tile only, scratch image 1 over the whole rectangle (or
// absent until requested). Tests and benchmarks run the effect on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "effect_run.h"
#include "image_buffers.h"

namespace vel::effect {

class MemoryRequest {
  public:
    // rowPadding adds unused samples at the end of every source and output
    // row, as hosts do.
    MemoryRequest(const ImageFormat& format, int bufferWidth, int bufferHeight, int rowPadding = 0);
    // A copy owns its own samples; the buffer description points at them.
    MemoryRequest(const MemoryRequest& other);
    MemoryRequest& operator=(const MemoryRequest&) = delete;

    const ImageFormat& format() const { return format_; }
    const TileGeometry& tile() const { return tile_; }
    int sampleMax() const { return sampleMax_; }

    // Chooses the tile and lays the output out for it; the output then holds
    // the source's samples, as the framework leaves it before EventProcess.
    void setTile(int xStart, int yStart, int xEnd, int yEnd);

    void setSource(int x, int y, int z, int v);
    int source(int x, int y, int z) const;
    // Output samples in buffer coordinates inside the tile.
    int output(int x, int y, int z) const;
    void setOutput(int x, int y, int z, int v);

    // Scratch image 1: present from the start (zero-filled) or only on request.
    void dropScratch();
    void* allocateScratch();
    bool hasScratch() const { return !scratch_.empty(); }
    // Bytes of scratch image 1, for filling it with what a host buffer may hold.
    std::size_t scratchBytes() const { return scratch_.size(); }

    ImageBuffers& buffers() { return buffers_; }
    EffectRun makeRun(const EffectSettings& settings, bool previewMode = false, int zoom = 1) const;

    // Every output sample of the tile, in order; handy for comparisons.
    std::vector<int> outputSamples() const;

  private:
    std::size_t sourceIndex(int x, int y, int z) const;
    std::size_t outputIndex(int x, int y, int z) const;
    void bindBuffers();

    ImageFormat format_;
    TileGeometry tile_;
    int sampleMax_;
    int bytes_;
    int rowPadding_;
    std::ptrdiff_t sourceRowSamples_;
    std::ptrdiff_t outputRowSamples_ = 0;
    std::vector<std::uint8_t> source_;  // bytes_ per sample
    std::vector<std::uint8_t> output_;
    std::vector<std::uint8_t> scratch_;
    ImageBuffers buffers_;
};

}  // namespace vel::effect
