// The effect's view of the framework's pixel accessors: one call per sample,
// (x, y, channel) addressing in the sampled filter rectangle, with the
// accessors' own clamping. The reference implementation goes through it.
#pragma once

namespace vel::effect {

class PixelAccess {
  public:
    virtual ~PixelAccess() = default;

    // x, y clamped to the buffer; a channel beyond the image gives 0.
    virtual int readSource(int x, int y, int z) = 0;
    // x, y clamped to the tile; a channel beyond the planes gives 0.
    virtual int readOutput(int x, int y, int z) = 0;
    // v clamped to the sample range, dropped outside the tile; answers the clamped v.
    virtual int writeOutput(int x, int y, int z, int v) = 0;
    // Scratch image 1: x, y clamped to the buffer; channel beyond the planes gives 0.
    virtual int readScratch(int x, int y, int z) = 0;
    virtual int writeScratch(int x, int y, int z, int v) = 0;

    virtual bool hasScratch() const = 0;
    // Takes the scratch memory the framework provided on request.
    virtual void attachScratch(void* memory) = 0;
};

}  // namespace vel::effect
