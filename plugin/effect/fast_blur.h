// The blur of one run on the request's memory directly: several lines at a
// time in SIMD lanes, each line stepping through exactly the operations of
// the reference (same order, same truncation and clamping on every store),
// so a finished run's output is bit-identical. Lines are spread over the
// threads of a WorkerPool; a cancel stops the current pass at a band of lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "blur_coefficients.h"
#include "effect_run.h"
#include "effect_services.h"
#include "image_buffers.h"
#include "lane_choice.h"
#include "worker_pool.h"

namespace vel::effect {

struct FastBlurJob {
    const EffectRun* run;
    const ImageBuffers* buffers;
    BlurCoefficients coefficients;
    int sampleMax;  // the mode's; scratch stores clamp to it
    int channels;   // channels 0 .. channels - 1 are blurred
    LaneChoice lanes = LaneChoice::widest;
};

// Every thread's lane buffers: one lane group's S and T for each group of a
// strip of lines.
struct LaneBuffers {
    std::int32_t* sBase;
    std::int32_t* tBase;
    std::ptrdiff_t perWorker;  // entries of one thread's buffer
    std::ptrdiff_t perGroup;   // entries of one lane group: positions times lanes

    std::int32_t* s(int worker, int group) const { return sBase + worker * perWorker + group * perGroup; }
    std::int32_t* t(int worker, int group) const { return tBase + worker * perWorker + group * perGroup; }
};

// Samples of a row the column pass over all channels steps through at once.
inline constexpr int kColumnSamples = 256;
// The row pass over all channels holds up to sixteen lanes per channel.
inline constexpr int kMostSweptChannels = kColumnSamples / 16;

// Every thread's buffers of the passes over all channels: the three filter
// states of each lane, the positions near a line's end as they were before
// the pass, which its tail reads back, and the row pass's band of rows
// turned over.
struct SweepBuffers {
    double* stateBase;
    unsigned char* keptBase;
    std::ptrdiff_t keptBytes;  // one thread's
    unsigned char* bandBase;
    std::ptrdiff_t bandBytes;  // one thread's

    double* states(int worker) const { return stateBase + worker * 3 * kColumnSamples; }
    unsigned char* kept(int worker) const { return keptBase + worker * keptBytes; }
    unsigned char* band(int worker) const { return bandBase + worker * bandBytes; }
};

// Everything the passes work in besides the image; what a path does not use is null.
struct BlurBuffers {
    std::int32_t* sLanes;
    std::int32_t* tLanes;
    std::ptrdiff_t positions;  // lane buffer entries per line
    std::ptrdiff_t perWorker;  // lane buffer entries per thread
    SweepBuffers sweeps;
    void* plane;
};

// Blurs the channels in place in the output. Pixels that hold only blurred
// channels (the common case) are blurred all channels at once, each pass's
// results written back over the samples it consumed; other layouts go one
// channel at a time through a plane of that channel (the intermediate the
// reference keeps in scratch image 1). Every thread's buffers (for
// `threads` threads) and any plane are taken at construction, before any
// pixel changes, so a caller can still choose another path when they are
// missing.
class FastBlur {
  public:
    FastBlur(const FastBlurJob& job, int threads);
    bool ready() const {
        if (allChannels_) return states_ && kept_ && band_;
        return sLanes_ && tLanes_ && plane_;
    }
    // pool has at most the threads given at construction. Answers false
    // when a report after a pass asked to stop.
    bool run(EffectServices& services, WorkerPool& pool);
    // Whether run() reads scratch image 1: the per-channel passes keep their
    // intermediate in a plane filled from it, the passes over all channels
    // read only the rows above and below the tile from it.
    bool readsScratch() const;

  private:
    FastBlurJob job_;
    std::ptrdiff_t positions_ = 0;  // lane buffer entries per line
    std::ptrdiff_t perWorker_ = 0;  // lane buffer entries per thread
    std::unique_ptr<std::int32_t[]> sLanes_;
    std::unique_ptr<std::int32_t[]> tLanes_;
    bool allChannels_ = false;  // all channels at once, in place; no plane
    // The passes over all channels.
    std::unique_ptr<double[]> states_;
    std::unique_ptr<unsigned char[]> kept_;
    std::ptrdiff_t keptBytes_ = 0;
    std::unique_ptr<unsigned char[]> band_;
    std::ptrdiff_t bandBytes_ = 0;
    std::unique_ptr<unsigned char[]> plane_;  // one channel of the tile, strip by strip
};

}  // namespace vel::effect
