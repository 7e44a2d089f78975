// The pixel accessors over plain memory: the framework's accessor rules
// (accessor_rules.h) on an ImageBuffers description.
// Tests and benchmarks drive the reference through it.
#pragma once

#include "effect_run.h"
#include "image_buffers.h"
#include "pixel_access.h"

namespace vel::effect {

class BufferPixelAccess final : public PixelAccess {
  public:
    BufferPixelAccess(const ImageFormat& format, const TileGeometry& tile, ImageBuffers& buffers);

    int readSource(int x, int y, int z) override;
    int readOutput(int x, int y, int z) override;
    int writeOutput(int x, int y, int z, int v) override;
    int readScratch(int x, int y, int z) override;
    int writeScratch(int x, int y, int z, int v) override;
    bool hasScratch() const override { return buffers_.scratch != nullptr; }
    void attachScratch(void* memory) override { buffers_.scratch = memory; }

    // Accesses to an absent scratch image, which the framework would report.
    int missingScratchAccesses() const { return missingScratchAccesses_; }

  private:
    ImageFormat format_;
    TileGeometry tile_;
    ImageBuffers& buffers_;
    bool wide_;
    int missingScratchAccesses_ = 0;
};

}  // namespace vel::effect
