// Premultiplication, division, style and opacity row by row on memory, in
// bands of rows spread over the pool's threads.
// Each step is templated on the sample type and its maximum, so divisions by
// the maximum become multiplications and the style's switch is decided once
// per call rather than per sample.
#include "fast_pixel_steps.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

#include "image_modes.h"
#include "style_blend.h"

namespace vel::effect {
namespace {

template <typename Sample>
Sample* rowOf(const SampleGrid& g, int dy) {
    return reinterpret_cast<Sample*>(static_cast<char*>(g.tileOrigin) + dy * g.rowBytes);
}

// Row progress of the per-pixel steps, in the reference's ranges. Answers
// whether to go on: the preview ignores the answer, as the reference does;
// in the final run a cancel ends the work, since the host restores its copy.
bool rowProgress(const EffectRun& run, EffectServices& svc, int y, int sixth) {
    const TileGeometry& t = run.tile;
    if (run.previewMode) {
        svc.reportProgress(y - t.yStart, t.yEnd - t.yStart);
        return true;
    }
    return svc.reportProgress(y + sixth * t.bufferHeight, 6 * t.bufferHeight) == 0;
}

constexpr int kRowsPerBand = 16;

// Runs rowWork(y) for every row of the tile, in bands of rows spread over the
// pool, with the step's row progress from the calling thread and its last
// row's value at the end. Answers false when a cancel ended the step.
template <class RowWork>
bool forEachRow(const EffectRun& run, WorkerPool& pool, EffectServices& svc, int sixth,
                const RowWork& rowWork) {
    const TileGeometry& t = run.tile;
    const int rows = t.yEnd - t.yStart;
    std::atomic<int> rowsDone{0};
    const bool all = pool.run(
        (rows + kRowsPerBand - 1) / kRowsPerBand,
        [&](int band, int) {
            const int y0 = t.yStart + band * kRowsPerBand;
            const int y1 = std::min(y0 + kRowsPerBand, t.yEnd);
            for (int y = y0; y < y1; ++y) rowWork(y);
            rowsDone.fetch_add(y1 - y0, std::memory_order_relaxed);
        },
        [&] {
            const int done = std::min(rowsDone.load(std::memory_order_relaxed), rows - 1);
            return rowProgress(run, svc, t.yStart + done, sixth);
        });
    return all && rowProgress(run, svc, t.yEnd - 1, sixth);
}

template <typename Int>
Int clampTo(Int v, int limit) {
    if constexpr (std::is_signed_v<Int>) {
        if (v < 0) return 0;
    }
    return v > static_cast<Int>(limit) ? static_cast<Int>(limit) : v;
}

template <typename Sample, std::uint32_t M>
void premultiplyPixel(Sample* px, int cc, std::uint32_t limit) {
    const std::uint32_t A = px[cc];
    for (int c = 0; c < cc; ++c)
        px[c] = static_cast<Sample>(std::min<std::uint32_t>(px[c] * A / M, limit));
}

// Premultiplication of a row of 16-bit pixels of three colour channels and
// the transparency, two pixels per register. v A / 32768 is the 32-bit
// product shifted by 15: the high half shifted up by one joined to the low
// half's top bit; a high half of 32768 or more means at least 65536, which
// only the limit can follow.
void premultiplyRgba16Row(std::uint16_t* px, int pixels, std::uint16_t limit) {
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i top = _mm_set1_epi16(static_cast<short>(limit));
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 2 <= pixels; x += 2, px += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
        const __m128i high = _mm_mulhi_epu16(v, a);
        const __m128i low = _mm_mullo_epi16(v, a);
        const __m128i shifted = _mm_or_si128(_mm_slli_epi16(high, 1), _mm_srli_epi16(low, 15));
        // min(shifted, top) without SSE4.1, then the limit where the product overflowed 16 bits
        __m128i product = _mm_sub_epi16(shifted, _mm_subs_epu16(shifted, top));
        const __m128i overflow = _mm_cmplt_epi16(high, zero);
        product = _mm_or_si128(_mm_andnot_si128(overflow, product), _mm_and_si128(overflow, top));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px),
                         _mm_or_si128(_mm_andnot_si128(alphaLanes, product),
                                      _mm_and_si128(alphaLanes, v)));
    }
    if (x < pixels) premultiplyPixel<std::uint16_t, kSampleMax16>(px, 3, limit);
}

template <typename Sample, std::uint32_t M>
bool premultiply(const EffectRun& run, const ImageBuffers& b, WorkerPool& pool,
                 EffectServices& svc) {
    const TileGeometry& t = run.tile;
    const int cc = run.format.colorChannels;
    const int stride = b.output.pixelStride;
    const std::uint32_t limit = static_cast<std::uint32_t>(b.outputMax);
    const bool rgba16 = sizeof(Sample) == 2 && M == kSampleMax16 && cc == 3 && stride == 4;
    return forEachRow(run, pool, svc, 0, [&](int y) {
        Sample* px = rowOf<Sample>(b.output, y - t.yStart);
        if (rgba16) {
            premultiplyRgba16Row(reinterpret_cast<std::uint16_t*>(px), t.xEnd - t.xStart,
                                 static_cast<std::uint16_t>(limit));
            return;
        }
        for (int x = t.xStart; x < t.xEnd; ++x, px += stride) premultiplyPixel<Sample, M>(px, cc, limit);
    });
}

// One pixel: each colour channel times M divided by the transparency
// (0 read as 1), truncated, at most limit. One reciprocal per pixel; the
// quotient is then corrected to the exact truncated one (p < 2^31, so the
// estimate is off by one at most).
template <typename Sample, std::uint32_t M>
void dividePixel(Sample* px, int cc, std::uint32_t limit) {
    const std::uint32_t A = px[cc] == 0 ? 1u : px[cc];
    const double inverse = 1.0 / A;
    for (int c = 0; c < cc; ++c) {
        const std::uint32_t p = px[c] * M;
        std::uint32_t q = static_cast<std::uint32_t>(p * inverse);
        if (q * A > p)
            --q;
        else if ((q + 1) * A <= p)
            ++q;
        px[c] = static_cast<Sample>(std::min<std::uint32_t>(q, limit));
    }
}

// The same for three colour channels and the transparency of 16-bit pixels
// packed four samples apart, one pixel per pair of SSE2 registers. A sample
// times M is below 2^31 and the divisor at most 65535, so the quotient's
// fraction, when there is one, is at least 1/65535 from the next integer,
// far more than a double's rounding error there (2^-22): the correctly
// rounded double quotient truncates to the exact one.
class Rgba16Division {
  public:
    explicit Rgba16Division(std::uint32_t limit) : limit_(_mm_set1_pd(limit)) {}

    // Four samples as 32-bit integers, transparency last; answers the same
    // with the colour divided.
    __m128i pixel(__m128i samples, double A) const {
        const __m128d a = _mm_set1_pd(A);
        const __m128d rg = _mm_mul_pd(_mm_cvtepi32_pd(samples), scale_);
        const __m128d ba = _mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(samples, 0xEE)), scale_);
        const __m128i quotients =
            _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_min_pd(_mm_div_pd(rg, a), limit_)),
                               _mm_cvttpd_epi32(_mm_min_pd(_mm_div_pd(ba, a), limit_)));
        return _mm_or_si128(_mm_andnot_si128(alphaLane_, quotients),
                            _mm_and_si128(alphaLane_, samples));
    }

  private:
    const __m128d scale_ = _mm_set1_pd(kSampleMax16);
    const __m128d limit_;
    const __m128i alphaLane_ = _mm_set_epi32(-1, 0, 0, 0);
};

void divideRgba16Row(std::uint16_t* px, int pixels, std::uint32_t limit) {
    const Rgba16Division division(limit);
    const __m128i zero = _mm_setzero_si128();
    // Samples up to 65535 pass the signed 16-bit pack shifted down by 32768.
    const __m128i shift32 = _mm_set1_epi32(32768);
    const __m128i shift16 = _mm_set1_epi16(-32768);
    int x = 0;
    for (; x + 2 <= pixels; x += 2, px += 8) {
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
        const __m128i first =
            division.pixel(_mm_unpacklo_epi16(raw, zero), px[3] == 0 ? 1.0 : px[3]);
        const __m128i second =
            division.pixel(_mm_unpackhi_epi16(raw, zero), px[7] == 0 ? 1.0 : px[7]);
        const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(first, shift32),
                                               _mm_sub_epi32(second, shift32));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px), _mm_xor_si128(packed, shift16));
    }
    if (x < pixels) dividePixel<std::uint16_t, kSampleMax16>(px, 3, limit);
}

template <typename Sample, std::uint32_t M>
bool divideTransparency(const EffectRun& run, const ImageBuffers& b, WorkerPool& pool,
                        EffectServices& svc) {
    const TileGeometry& t = run.tile;
    const int cc = run.format.colorChannels;
    const int stride = b.output.pixelStride;
    const std::uint32_t limit = static_cast<std::uint32_t>(b.outputMax);
    const bool rgba16 = sizeof(Sample) == 2 && cc == 3 && stride == 4;
    svc.sleepMilliseconds(1);
    return forEachRow(run, pool, svc, 3, [&](int y) {
        Sample* px = rowOf<Sample>(b.output, y - t.yStart);
        if (rgba16) {
            divideRgba16Row(reinterpret_cast<std::uint16_t*>(px), t.xEnd - t.xStart, limit);
            return;
        }
        for (int x = t.xStart; x < t.xEnd; ++x, px += stride) dividePixel<Sample, M>(px, cc, limit);
    });
}

bool wide(const EffectRun& run) {
    return bytesPerSampleForMode(run.format.imageMode) == 2;
}

// Style and opacity in one sweep: each channel's styled value (clamped as the
// writer would store it) goes straight into the opacity mix. The transparency
// comes last in a pixel, so the colour channels still see its blurred value.
// The opacity step's row progress follows the sweep, in order.
template <typename Int, int M, int TheStyle, bool Luminosity, typename Sample>
void fusedRow(const EffectRun& run, const ImageBuffers& b, Sample* o, const Sample* s) {
    const int cc = run.format.colorChannels;
    const bool hasAlpha = run.format.planes > cc;
    const bool lab = isLabMode(run.format.imageMode);
    const int channels = hasAlpha ? cc + 1 : cc;
    const Int opacity = run.settings.opacity;
    const int outStride = b.output.pixelStride;
    const int srcStride = b.source.pixelStride;
    for (int x = run.tile.xStart; x < run.tile.xEnd; ++x, o += outStride, s += srcStride) {
        const Int A = hasAlpha ? o[cc] : 0;
        const Int Sa = hasAlpha ? s[cc] : 0;
        for (int c = 0; c < channels; ++c) {
            const ChannelRole role{hasAlpha, hasAlpha && c == cc, lab && c != 0};
            const Int S = s[c];
            Int v = clampTo<Int>(styledSample<Int>(TheStyle, role, S, o[c], A, Sa, M), b.outputMax);
            v = mixedByOpacity<Int>(S, v, opacity, Luminosity, M);
            o[c] = static_cast<Sample>(clampTo<Int>(v, b.outputMax));
        }
    }
}

// Whether every sample of a row's handled pixels is at most M. At 16 bits
// every product of the style and opacity arithmetic then stays below 2^31 and
// no intermediate value is negative, so unsigned 32-bit arithmetic gives the
// same values with cheaper divisions. (Not at 8 bits: Vibrant Color can dip
// to -1 there before the clamp.)
template <typename Sample, int M>
bool rowWithinRange(const EffectRun& run, const ImageBuffers& b, const Sample* o, const Sample* s) {
    const int width = run.tile.xEnd - run.tile.xStart;
    const std::ptrdiff_t outSamples = static_cast<std::ptrdiff_t>(width) * b.output.pixelStride;
    const std::ptrdiff_t srcSamples = static_cast<std::ptrdiff_t>(width) * b.source.pixelStride;
    Sample top = 0;
    for (std::ptrdiff_t i = 0; i < outSamples; ++i) top = std::max(top, o[i]);
    for (std::ptrdiff_t i = 0; i < srcSamples; ++i) top = std::max(top, s[i]);
    return top <= M;
}

// Whether every handled channel takes the same formula of its own source and
// blurred sample alone, in pixels that hold only handled channels: a row is
// then one flat run of samples, which the compiler turns into vector code.
bool styleIsUniform(const EffectRun& run, const ImageBuffers& b) {
    const int cc = run.format.colorChannels;
    const bool hasAlpha = run.format.planes > cc;
    const int channels = hasAlpha ? cc + 1 : cc;
    if (b.output.pixelStride != channels || b.source.pixelStride != channels) return false;
    switch (run.settings.style) {
        case kNormalBlur:
        case kSketched:
        case kGlow:
            return !hasAlpha;  // the transparency takes the union of coverages
        case kMoody:
        case kMisty:
        case kOverExposed:
            return !isLabMode(run.format.imageMode);  // a and b keep the blur
        default:
            return true;
    }
}

// Full strength (opacity 100 without the luminosity weight) mixes nothing of
// the source in: (S * 0 + O * 100) / 100 is O, so the mix is left out.
template <typename Int, int M, int TheStyle, bool Luminosity, bool FullStrength, typename Sample>
void uniformSamples(Sample* __restrict o, const Sample* __restrict s, std::ptrdiff_t samples,
                    Int opacity, Int limit) {
    constexpr ChannelRole role{false, false, false};
    for (std::ptrdiff_t i = 0; i < samples; ++i) {
        const Int S = s[i];
        const Int styled = clampTo<Int>(styledSample<Int>(TheStyle, role, S, o[i], 0, 0, M), limit);
        o[i] = FullStrength ? static_cast<Sample>(styled)
                            : static_cast<Sample>(clampTo<Int>(
                                  mixedByOpacity<Int>(S, styled, opacity, Luminosity, M), limit));
    }
}

template <typename Int, int M, int TheStyle, bool Luminosity, typename Sample>
void uniformRow(Sample* o, const Sample* s, std::ptrdiff_t samples, Int opacity, Int limit) {
    if (!Luminosity && opacity == 100)
        uniformSamples<Int, M, TheStyle, false, true>(o, s, samples, opacity, limit);
    else
        uniformSamples<Int, M, TheStyle, Luminosity, false>(o, s, samples, opacity, limit);
}

template <typename Sample, int M, int TheStyle, bool Luminosity>
bool fusedRows(const EffectRun& run, const ImageBuffers& b, WorkerPool& pool,
               EffectServices& svc) {
    const TileGeometry& t = run.tile;
    const bool uniform = styleIsUniform(run, b);
    const std::ptrdiff_t rowSamples =
        static_cast<std::ptrdiff_t>(t.xEnd - t.xStart) * b.output.pixelStride;
    return forEachRow(run, pool, svc, 4, [&](int y) {
        Sample* o = rowOf<Sample>(b.output, y - t.yStart);
        const Sample* s = rowOf<Sample>(b.source, y - t.yStart);
        if (uniform && sizeof(Sample) == 1)
            uniformRow<std::int32_t, M, TheStyle, Luminosity>(o, s, rowSamples,
                                                              run.settings.opacity, b.outputMax);
        else if (uniform && rowWithinRange<Sample, M>(run, b, o, s))
            uniformRow<std::uint32_t, M, TheStyle, Luminosity>(
                o, s, rowSamples, static_cast<std::uint32_t>(run.settings.opacity),
                static_cast<std::uint32_t>(b.outputMax));
        else if (sizeof(Sample) == 1)
            fusedRow<std::int32_t, M, TheStyle, Luminosity>(run, b, o, s);
        else if (rowWithinRange<Sample, M>(run, b, o, s))
            fusedRow<std::uint32_t, M, TheStyle, Luminosity>(run, b, o, s);
        else
            fusedRow<std::int64_t, M, TheStyle, Luminosity>(run, b, o, s);
    });
}

template <typename Sample, int M, bool Luminosity>
bool fusedStyle(const EffectRun& run, const ImageBuffers& b, WorkerPool& pool,
                EffectServices& svc) {
    switch (run.settings.style) {
        case kNormalBlur:
            return fusedRows<Sample, M, kNormalBlur, Luminosity>(run, b, pool, svc);
        case kAlphaBlur:
            return fusedRows<Sample, M, kAlphaBlur, Luminosity>(run, b, pool, svc);
        case kSketched:
            return fusedRows<Sample, M, kSketched, Luminosity>(run, b, pool, svc);
        case kGlow:
            return fusedRows<Sample, M, kGlow, Luminosity>(run, b, pool, svc);
        case kMoody:
            return fusedRows<Sample, M, kMoody, Luminosity>(run, b, pool, svc);
        case kMisty:
            return fusedRows<Sample, M, kMisty, Luminosity>(run, b, pool, svc);
        case kSoftFocus:
            return fusedRows<Sample, M, kSoftFocus, Luminosity>(run, b, pool, svc);
        case kVibrantColor:
            return fusedRows<Sample, M, kVibrantColor, Luminosity>(run, b, pool, svc);
        case kOverExposed:
            return fusedRows<Sample, M, kOverExposed, Luminosity>(run, b, pool, svc);
        default:
            return fusedRows<Sample, M, -1, Luminosity>(run, b, pool, svc);
    }
}

// 8 bits without transparency: every sample's final value is a function of
// its source and blurred values alone (and, in Lab, of whether it is the
// lightness), so one 256 x 256 table per role holds style and opacity
// together, each stored value clamped exactly as the writer would.
// Its 64 KB come from new[] (nothrow), as the blur's buffers do: a run that
// a fault cuts short gives them back with the rest of the run's blocks.
class StyleOpacityTable {
  public:
    StyleOpacityTable(const EffectRun& run, int outputMax, bool labChromatic)
        : table_(new (std::nothrow) std::uint8_t[256 * 256]) {
        if (!table_) return;
        const ChannelRole role{false, false, labChromatic};
        const int M = kSampleMax8;
        for (int S = 0; S < 256; ++S)
            for (int O = 0; O < 256; ++O) {
                int styled = clampTo<int>(
                    styledSample<int>(run.settings.style, role, S, O, 0, 0, M), outputMax);
                int mixed = mixedByOpacity<int>(S, styled, run.settings.opacity,
                                                run.settings.luminosity != 0, M);
                table_[S * 256 + O] = static_cast<std::uint8_t>(clampTo<int>(mixed, outputMax));
            }
    }
    StyleOpacityTable() = default;  // no table
    bool ready() const { return table_ != nullptr; }
    std::uint8_t operator()(std::uint8_t S, std::uint8_t O) const { return table_[S * 256 + O]; }

  private:
    std::unique_ptr<std::uint8_t[]> table_;
};

bool styleAndOpacityByTable(const EffectRun& run, const ImageBuffers& b, WorkerPool& pool,
                            EffectServices& svc, const StyleOpacityTable& lightnessTable,
                            const StyleOpacityTable& chromaticTable) {
    const TileGeometry& t = run.tile;
    const int channels = run.format.colorChannels;
    const bool lab = isLabMode(run.format.imageMode);
    const StyleOpacityTable* const lightness = &lightnessTable;
    const StyleOpacityTable& other = lab ? chromaticTable : lightnessTable;
    const int outStride = b.output.pixelStride;
    const int srcStride = b.source.pixelStride;
    // Pixels of colour only, packed alike on both sides: every sample of a
    // row takes the one table, so the row is one run of lookups.
    const bool packed = !lab && outStride == channels && srcStride == channels;
    const std::ptrdiff_t rowSamples = static_cast<std::ptrdiff_t>(t.xEnd - t.xStart) * channels;
    svc.sleepMilliseconds(1);
    return forEachRow(run, pool, svc, 4, [&](int y) {
        std::uint8_t* o = rowOf<std::uint8_t>(b.output, y - t.yStart);
        const std::uint8_t* s = rowOf<std::uint8_t>(b.source, y - t.yStart);
        // What the loops need in locals: each byte stored may alias what the
        // lambda captured, which would then be read again.
        const StyleOpacityTable* const first = lightness;
        const StyleOpacityTable* const rest = &other;
        if (packed) {
            const std::ptrdiff_t samples = rowSamples;
            for (std::ptrdiff_t i = 0; i < samples; ++i) o[i] = (*first)(s[i], o[i]);
            return;
        }
        const int n = channels, oStep = outStride, sStep = srcStride, width = t.xEnd - t.xStart;
        for (int x = 0; x < width; ++x, o += oStep, s += sStep) {
            o[0] = (*first)(s[0], o[0]);
            for (int c = 1; c < n; ++c) o[c] = (*rest)(s[c], o[c]);
        }
    });
}

}  // namespace

bool fastPremultiply(const EffectRun& run, const ImageBuffers& buffers, WorkerPool& pool,
                     EffectServices& svc) {
    if (wide(run)) return premultiply<std::uint16_t, kSampleMax16>(run, buffers, pool, svc);
    return premultiply<std::uint8_t, kSampleMax8>(run, buffers, pool, svc);
}

bool fastDivideTransparency(const EffectRun& run, const ImageBuffers& buffers, WorkerPool& pool,
                            EffectServices& svc) {
    if (wide(run)) return divideTransparency<std::uint16_t, kSampleMax16>(run, buffers, pool, svc);
    return divideTransparency<std::uint8_t, kSampleMax8>(run, buffers, pool, svc);
}

bool fastStyleAndOpacity(const EffectRun& run, const ImageBuffers& buffers, WorkerPool& pool,
                         EffectServices& svc) {
    bool finished;
    const bool byTable = !wide(run) && run.format.planes == run.format.colorChannels;
    const StyleOpacityTable lightness = byTable ? StyleOpacityTable(run, buffers.outputMax, false)
                                                : StyleOpacityTable();
    const StyleOpacityTable chromatic = byTable && isLabMode(run.format.imageMode)
                                            ? StyleOpacityTable(run, buffers.outputMax, true)
                                            : StyleOpacityTable();
    // Without memory for its tables the step still runs, sample by sample.
    if (byTable && lightness.ready() && (chromatic.ready() || !isLabMode(run.format.imageMode))) {
        finished = styleAndOpacityByTable(run, buffers, pool, svc, lightness, chromatic);
    } else {
        svc.sleepMilliseconds(1);
        const bool lum = run.settings.luminosity != 0;
        if (wide(run))
            finished = lum ? fusedStyle<std::uint16_t, kSampleMax16, true>(run, buffers, pool, svc)
                           : fusedStyle<std::uint16_t, kSampleMax16, false>(run, buffers, pool, svc);
        else
            finished = lum ? fusedStyle<std::uint8_t, kSampleMax8, true>(run, buffers, pool, svc)
                           : fusedStyle<std::uint8_t, kSampleMax8, false>(run, buffers, pool, svc);
    }
    if (!finished) return false;
    // The opacity's rows were done with the style's; its progress ends where the reference's does.
    svc.showProgressPicture("progress80.bmp");
    return rowProgress(run, svc, run.tile.yEnd - 1, 5);
}

}  // namespace vel::effect
