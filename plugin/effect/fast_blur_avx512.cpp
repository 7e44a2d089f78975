// The blur passes instantiated with 512-bit lanes: eight doubles per
// instruction halve the instructions the filters issue. Only the code
// between the target pragmas uses the wider instructions; everything else,
// the standard library's inline code included, stays at the baseline so
// that it can never replace the baseline copy of itself at link time.
#include "fast_blur_wide.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sample_transpose.h"

namespace vel::effect {

#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512vl")
// GCC 12's 512-bit conversions start from a deliberately undefined register,
// which its own flow analysis then reports.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace avx512 {

struct Avx512Lanes {
    using Reg = __m512d;
    static constexpr int kWidth = 8;
    static Reg set1(double v) { return _mm512_set1_pd(v); }
    static Reg zero() { return _mm512_setzero_pd(); }
    static Reg add(Reg a, Reg b) { return _mm512_add_pd(a, b); }
    static Reg sub(Reg a, Reg b) { return _mm512_sub_pd(a, b); }
    static Reg mul(Reg a, Reg b) { return _mm512_mul_pd(a, b); }
    static Reg max(Reg a, Reg b) { return _mm512_max_pd(a, b); }
    static Reg min(Reg a, Reg b) { return _mm512_min_pd(a, b); }
    static Reg loadInts(const std::int32_t* p) {
        return _mm512_cvtepi32_pd(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    }
    static void storeInts(std::int32_t* p, Reg v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_cvttpd_epi32(v));
    }
    static Reg load(const double* p) { return _mm512_loadu_pd(p); }
    static void store(double* p, Reg v) { _mm512_storeu_pd(p, v); }
    static Reg loadSamples(const std::uint8_t* p) {
        return _mm512_cvtepi32_pd(
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
    }
    static Reg loadSamples(const std::uint16_t* p) {
        return _mm512_cvtepi32_pd(
            _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
    }
    // Samples are clamped after truncation, in 32-bit integers, then
    // narrowed: the same values as clamping first. The filter's values stay
    // far inside the 32-bit range the truncation needs (its inputs are
    // samples, and it overshoots them only a little).
    using Limit = __m256i;
    template <typename Sample>
    static Limit sampleLimit(int max) {
        return _mm256_set1_epi32(max);
    }
    static __m256i clamped(Reg v, Limit limit) {
        return _mm256_min_epi32(_mm256_max_epi32(_mm512_cvttpd_epi32(v), _mm256_setzero_si256()),
                                limit);
    }
    // Stores v truncated toward zero and clamped to 0..limit.
    static void storeSamples(std::uint8_t* p, Reg v, Limit limit) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm256_cvtepi32_epi8(clamped(v, limit)));
    }
    static void storeSamples(std::uint16_t* p, Reg v, Limit limit) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_cvtepi32_epi16(clamped(v, limit)));
    }
};

#include "fast_blur_passes.inc"

}  // namespace avx512

bool blurWithAvx512Lanes(const FastBlurJob& job, EffectServices& svc, WorkerPool& pool,
                         const BlurBuffers& buffers) {
    return avx512::blurWithLanes<avx512::Avx512Lanes>(job, svc, pool, buffers);
}

#pragma GCC diagnostic pop
#pragma GCC pop_options

}  // namespace vel::effect
