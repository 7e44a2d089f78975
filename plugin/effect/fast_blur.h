// The blur of one run on the request's memory directly: several lines at a
// time in SIMD lanes, each line stepping through exactly the operations of
// the reference (same order, same truncation and clamping on every store, the
// same progress calls and cancel points), so the output is bit-identical.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "blur_coefficients.h"
#include "effect_run.h"
#include "effect_services.h"
#include "image_buffers.h"

namespace vel::effect {

// Which vector width the blur may use; the results are the same bits.
enum class LaneChoice { widest, baseline };

struct FastBlurJob {
    const EffectRun* run;
    const ImageBuffers* buffers;
    BlurCoefficients coefficients;
    int sampleMax;  // the mode's; scratch stores clamp to it
    int channels;   // channels 0 .. channels - 1 are blurred
    LaneChoice lanes = LaneChoice::widest;
};

// Blurs the channels in place in the output. Its line buffers and one
// channel's plane (the intermediate the reference keeps in scratch image 1)
// are taken at construction, before any pixel changes, so a caller can still
// choose another path when they are missing.
class FastBlur {
  public:
    explicit FastBlur(const FastBlurJob& job);
    bool ready() const { return sLanes_ && tLanes_ && plane_; }
    void run(EffectServices& services);

  private:
    FastBlurJob job_;
    std::ptrdiff_t positions_ = 0;  // lane buffer entries per line
    std::unique_ptr<std::int32_t[]> sLanes_;
    std::unique_ptr<std::int32_t[]> tLanes_;
    std::unique_ptr<unsigned char[]> plane_;  // one channel of the tile, strip by strip
};

}  // namespace vel::effect
