// The effect on a whole picture held as interleaved samples in memory, run
// exactly as the filter module runs it on a host's image: the same image
// mode, planes and buffers, the same effect entry and path.
//
// Samples are 8-bit, or 16-bit in the protocol's range 0..32768; the
// conversions to and from the files' 0..65535 are the ones psrun makes, so
// that both give the same pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "effect_run.h"

namespace velutine {

// width x height pixels of `bands` samples each, rows packed without
// padding; with alpha, the last band is the transparency.
struct PixelLayout {
    int width = 0;
    int height = 0;
    int bands = 0;
    bool sixteen = false;
    bool alpha = false;

    std::size_t samples() const { return std::size_t(width) * std::size_t(height) * std::size_t(bands); }
    std::size_t bytes() const { return samples() * (sixteen ? 2 : 1); }
};

// Called now and then from the calling thread with the share done (0..1);
// answering false stops the run.
using SoftenProgress = std::function<bool(double)>;

// Softens `source` into `output`, which must hold a copy of `source` when
// called. Uses at most `threads` threads. Answers false when the progress
// callback stopped it (`output` is then partly done) or memory ran out.
bool softenPixels(const PixelLayout& layout, const void* source, void* output,
                  const vel::effect::EffectSettings& settings, int threads, const SoftenProgress& progress);

// In place: 16-bit file samples to the protocol's range, and back.
void samplesToProtocol(std::uint16_t* samples, std::size_t count);
void samplesToFile(std::uint16_t* samples, std::size_t count);
// In place: 16-bit file samples narrowed to 8 bits, rounded, into the first
// half of the same memory.
void narrowToEightBits(void* samples, std::size_t count);

}  // namespace velutine
