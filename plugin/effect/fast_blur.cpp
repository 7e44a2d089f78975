// The blur on contiguous memory, kLanes lines per sweep.
//
// Every line runs the same five steps as the reference: causal warm-up,
// causal pass, mirrored tail written into S, anticausal warm-up, anticausal
// pass. A group of lines first copies the part of S it can read into a
// lane-major buffer; the tail's stores update that buffer as they would
// update S, so later reads see them. T's causal values live in a second
// lane-major buffer. Only after the per-line cancel checks are the results
// committed to memory, line by line, exactly as far as the reference would
// have got: finished lines in full, the cancelled line with its causal
// values only, later lines not at all.
#include "fast_blur.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "lane_filter.h"

namespace vel::effect {
namespace {

// Lane groups side by side in one sweep of the vertical pass.
constexpr int kStripGroups = 8;
// How far ahead the vertical pass's row-by-row sweeps fetch.
constexpr int kPrefetchRows = 8;

// One blur line's extent and its S's covered area.
struct LineSpan {
    int a, b;              // the line, b exclusive
    int coverLo, coverHi;  // S's reads clamp here; its stores outside are dropped
    int lo, hi;            // positions of S a line can read, inside the cover
};

LineSpan makeSpan(int a, int b, int coverLo, int coverHi, const BlurCoefficients& k) {
    LineSpan s{a, b, coverLo, coverHi, 0, 0};
    int first = std::min({a, b - k.tailLength, b - 1 - k.warmUp});
    int last = std::max(b - 1, a + k.warmUp);
    s.lo = std::clamp(first, coverLo, coverHi);
    s.hi = std::clamp(last, coverLo, coverHi);
    return s;
}

// The lane-arithmetic of one group of lines; the callers move samples in and out.
class LaneGroupBlur {
public:
    LaneGroupBlur(const BlurCoefficients& k, const LineSpan& span, std::int32_t* sLanes,
                  std::int32_t* tLanes, int sMax, int tMax)
        : k_(k),
          sp_(span),
          s_(sLanes),
          t_(tLanes),
          sLimit_(_mm_set1_pd(sMax)),
          tLimit_(_mm_set1_pd(tMax)),
          f_(k) {}

    // Warm-up and causal pass; T's causal values land in the T lanes.
    void causal() {
        const int L = k_.warmUp;
        f_.reset(sAt(sp_.a + L));
        for (int p = sp_.a + L; p >= sp_.a + 1; --p) f_.step(sAt(p));
        const std::int32_t* s = s_ + (sp_.a - sp_.lo) * kLanes;
        std::int32_t* t = t_;
        for (int n = sp_.a; n < sp_.b; ++n, s += kLanes, t += kLanes) f_.stepAndStore(s, t, tLimit_);
    }

    // Tail, anticausal warm-up and anticausal pass; T's final values land in
    // the T lanes, the tail's in the S lanes.
    void anticausal() {
        const int L = k_.warmUp;
        for (int j = 0; j < k_.tailLength; ++j) {
            int Q = sp_.b - 1 - j;
            if (Q >= sp_.coverLo && Q <= sp_.coverHi) {
                std::int32_t* s = s_ + (Q - sp_.lo) * kLanes;
                f_.stepAndStore(s, s, sLimit_);
            } else {
                // The store is dropped; only the read (clamped) happens.
                f_.step(sAt(Q));
            }
        }
        for (int m = sp_.b - 1 - L; m <= sp_.b - 2; ++m) f_.step(sAt(m));
        std::int32_t* t = t_ + (sp_.b - 1 - sp_.a) * kLanes;
        for (int n = sp_.b - 1; n >= sp_.a; --n, t -= kLanes) f_.stepAndStore(t, t, tLimit_);
    }

private:
    const std::int32_t* sAt(int p) const {
        return s_ + (std::clamp(p, sp_.coverLo, sp_.coverHi) - sp_.lo) * kLanes;
    }

    const BlurCoefficients& k_;
    const LineSpan& sp_;
    std::int32_t* s_;
    std::int32_t* t_;
    __m128d sLimit_, tLimit_;
    LaneFilter f_;
};

template <typename Sample>
class ChannelBlur {
public:
    ChannelBlur(const FastBlurJob& job, EffectServices& svc, std::int32_t* sLanes,
                std::int32_t* tLanes, std::ptrdiff_t groupStride)
        : job_(job),
          tile_(job.run->tile),
          out_(job.buffers->output),
          scratch_(static_cast<Sample*>(job.buffers->scratch)),
          planes_(job.run->tile.bufferPlanes),
          svc_(svc),
          s_(sLanes),
          t_(tLanes),
          groupStride_(groupStride) {}

    // Rows of the tile, S = output, T = scratch. Answers false after a line's cancel.
    bool horizontal(int c, int progress, int total) {
        const LineSpan sp = makeSpan(tile_.xStart, tile_.xEnd, tile_.xStart, tile_.xEnd - 1,
                                     job_.coefficients);
        for (int y0 = tile_.yStart; y0 < tile_.yEnd; y0 += kLanes) {
            const int count = std::min(kLanes, tile_.yEnd - y0);
            const Sample* rows[kLanes];
            for (int lane = 0; lane < kLanes; ++lane) rows[lane] = outputRow(y0 + std::min(lane, count - 1));
            std::int32_t* s = s_;
            for (int p = sp.lo; p <= sp.hi; ++p, s += kLanes) {
                const std::ptrdiff_t i = outIndex(p, c);
                for (int lane = 0; lane < kLanes; ++lane) s[lane] = rows[lane][i];
            }
            LaneGroupBlur g(job_.coefficients, sp, s_, t_, job_.buffers->outputMax, job_.sampleMax);
            g.causal();
            int done = checkLines(count, progress, total);
            if (done < count) storeScratchRows(y0, sp, c, done, done + 1);
            g.anticausal();
            storeScratchRows(y0, sp, c, 0, done);
            storeOutputTails(y0, sp, c, done);
            if (done < count) return false;
        }
        return true;
    }

    // Columns of the tile, S = scratch, T = output, in strips of several lane
    // groups so that every row visit moves a useful stretch of samples.
    bool vertical(int c, int progress, int total) {
        const LineSpan sp = makeSpan(tile_.yStart, tile_.yEnd, 0, tile_.bufferHeight - 1,
                                     job_.coefficients);
        for (int xs = tile_.xStart; xs < tile_.xEnd; xs += kLanes * kStripGroups) {
            const int columns = std::min(kLanes * kStripGroups, tile_.xEnd - xs);
            const int groups = (columns + kLanes - 1) / kLanes;
            std::ptrdiff_t at[kLanes * kStripGroups];
            for (int i = 0; i < groups * kLanes; ++i)
                at[i] = static_cast<std::ptrdiff_t>(xs + std::min(i, columns - 1)) * planes_ + c;
            for (int p = sp.lo; p <= sp.hi; ++p) {
                const Sample* row = scratchRow(p);
                // Rows lie a page or more apart: fetch ahead what the sweep needs next.
                if (p + kPrefetchRows <= sp.hi) prefetchSpan(scratchRow(p + kPrefetchRows) + at[0], columns);
                for (int g = 0; g < groups; ++g) {
                    std::int32_t* s = sGroup(g) + (p - sp.lo) * kLanes;
                    const std::ptrdiff_t* ag = at + g * kLanes;
                    for (int lane = 0; lane < kLanes; ++lane) s[lane] = row[ag[lane]];
                }
            }
            // Lines finished in full; the one after them, if any, was cancelled.
            int finished = columns;
            for (int g = 0; g < groups; ++g) {
                const int count = std::min(kLanes, columns - g * kLanes);
                LaneGroupBlur blur(job_.coefficients, sp, sGroup(g), tGroup(g), job_.sampleMax,
                                   job_.buffers->outputMax);
                blur.causal();
                int done = checkLines(count, progress, total);
                if (done < count) {
                    storeOutputColumns(sp, xs, c, g * kLanes + done, g * kLanes + done + 1);
                    blur.anticausal();
                    finished = g * kLanes + done;
                    break;
                }
                blur.anticausal();
            }
            storeOutputColumns(sp, xs, c, 0, finished);
            storeScratchTails(sp, at, finished);
            if (finished < columns) return false;
        }
        return true;
    }

private:
    // Runs the per-line checks of a group in line order; answers how many
    // lines passed before one answered nonzero (count when none did).
    int checkLines(int count, int progress, int total) {
        for (int lane = 0; lane < count; ++lane)
            if (svc_.reportProgress(progress, total)) return lane;
        return count;
    }

    Sample* outputRow(int y) const {
        return reinterpret_cast<Sample*>(static_cast<char*>(out_.tileOrigin) +
                                         (y - tile_.yStart) * out_.rowBytes);
    }
    std::ptrdiff_t outIndex(int x, int c) const {
        return static_cast<std::ptrdiff_t>(x - tile_.xStart) * out_.pixelStride + c;
    }
    Sample* scratchRow(int y) const {
        return scratch_ + static_cast<std::ptrdiff_t>(tile_.bufferWidth) * y * planes_;
    }

    std::int32_t* sGroup(int g) const { return s_ + g * groupStride_; }
    std::int32_t* tGroup(int g) const { return t_ + g * groupStride_; }

    // T (scratch) of rows y0 + firstLane .. y0 + endLane - 1 from the T lanes.
    void storeScratchRows(int y0, const LineSpan& sp, int c, int firstLane, int endLane) {
        Sample* rows[kLanes];
        for (int lane = firstLane; lane < endLane; ++lane) rows[lane] = scratchRow(y0 + lane);
        const std::int32_t* t = t_;
        for (int n = sp.a; n < sp.b; ++n, t += kLanes) {
            const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(n) * planes_ + c;
            for (int lane = firstLane; lane < endLane; ++lane)
                rows[lane][i] = static_cast<Sample>(t[lane]);
        }
    }

    // The tails' stores into S (the output rows) of the finished rows.
    void storeOutputTails(int y0, const LineSpan& sp, int c, int lanes) {
        for (int lane = 0; lane < lanes; ++lane) {
            Sample* row = outputRow(y0 + lane);
            for (int j = 0; j < job_.coefficients.tailLength; ++j) {
                int Q = sp.b - 1 - j;
                if (Q < sp.coverLo) break;
                row[outIndex(Q, c)] = static_cast<Sample>(s_[(Q - sp.lo) * kLanes + lane]);
            }
        }
    }

    // T (output) of the strip's columns xs + first .. xs + end - 1.
    void storeOutputColumns(const LineSpan& sp, int xs, int c, int first, int end) {
        if (first >= end) return;
        const int stride = out_.pixelStride;
        for (int n = sp.a; n < sp.b; ++n) {
            Sample* row = outputRow(n) + outIndex(xs, c);
            if (n + kPrefetchRows < sp.b)
                prefetchSpan(outputRow(n + kPrefetchRows) + outIndex(xs, c), end);
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(n - sp.a) * kLanes;
            for (int i = first; i < end;) {
                const std::int32_t* t = tGroup(i / kLanes) + at;
                const int groupEnd = std::min(end, (i / kLanes + 1) * kLanes);
                for (; i < groupEnd; ++i)
                    row[static_cast<std::ptrdiff_t>(i) * stride] = static_cast<Sample>(t[i % kLanes]);
            }
        }
    }

    // Asks for the cache lines of `columns` pixels starting at p.
    void prefetchSpan(const Sample* p, int columns) const {
        const char* from = reinterpret_cast<const char*>(p);
        const char* to = from + static_cast<std::ptrdiff_t>(columns) * planes_ * sizeof(Sample);
        for (; from < to; from += 64) _mm_prefetch(from, _MM_HINT_T0);
    }

    // The tails' stores into S (scratch) of the strip's first `columns` columns.
    void storeScratchTails(const LineSpan& sp, const std::ptrdiff_t* at, int columns) {
        for (int j = 0; j < job_.coefficients.tailLength; ++j) {
            int Q = sp.b - 1 - j;
            if (Q < sp.coverLo) break;
            Sample* row = scratchRow(Q);
            for (int i = 0; i < columns; ++i)
                row[at[i]] = static_cast<Sample>(sGroup(i / kLanes)[(Q - sp.lo) * kLanes + i % kLanes]);
        }
    }

    const FastBlurJob& job_;
    const TileGeometry& tile_;
    const SampleGrid& out_;
    Sample* scratch_;
    const int planes_;
    EffectServices& svc_;
    std::int32_t* s_;
    std::int32_t* t_;
    std::ptrdiff_t groupStride_;  // samples from one lane group's buffer to the next
};

template <typename Sample>
void blurChannels(const FastBlurJob& job, EffectServices& svc, std::int32_t* sLanes,
                  std::int32_t* tLanes, std::ptrdiff_t groupStride) {
    ChannelBlur<Sample> blur(job, svc, sLanes, tLanes, groupStride);
    const int P = 200 * job.channels;
    int N = 150;
    for (int c = 0; c < job.channels; ++c, N += 100) {
        svc.sleepMilliseconds(1);
        blur.horizontal(c, N - 25, P);
        if (svc.reportProgress(N, P)) return;
        svc.sleepMilliseconds(1);
        blur.vertical(c, N + 25, P);
        if (svc.reportProgress(N + 50, P)) return;
    }
}

}  // namespace

FastBlur::FastBlur(const FastBlurJob& job) : job_(job) {
    const TileGeometry& tile = job.run->tile;
    const BlurCoefficients& k = job.coefficients;
    // The longest stretch of S a line reads: the line plus warm-up and tail.
    const std::size_t positions =
        static_cast<std::size_t>(std::max(tile.xEnd - tile.xStart, tile.bufferHeight)) +
        static_cast<std::size_t>(k.warmUp + k.tailLength) + 2;
    groupStride_ = static_cast<std::ptrdiff_t>(positions * kLanes);
    sLanes_.reset(new (std::nothrow) std::int32_t[positions * kLanes * kStripGroups]);
    tLanes_.reset(new (std::nothrow) std::int32_t[positions * kLanes * kStripGroups]);
}

void FastBlur::run(EffectServices& services) {
    if (job_.run->format.imageMode >= 10)
        blurChannels<std::uint16_t>(job_, services, sLanes_.get(), tLanes_.get(), groupStride_);
    else
        blurChannels<std::uint8_t>(job_, services, sLanes_.get(), tLanes_.get(), groupStride_);
}

}  // namespace vel::effect
