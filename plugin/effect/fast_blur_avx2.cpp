// The blur passes instantiated with 256-bit lanes. Only the code between the
// target pragmas uses the wider instructions; everything else, the standard
// library's inline code included, stays at the baseline so that it can never
// replace the baseline copy of itself at link time.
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
#pragma GCC target("avx2")

namespace avx2 {

struct Avx2Lanes {
    using Reg = __m256d;
    static constexpr int kWidth = 4;
    static Reg set1(double v) { return _mm256_set1_pd(v); }
    static Reg zero() { return _mm256_setzero_pd(); }
    static Reg add(Reg a, Reg b) { return _mm256_add_pd(a, b); }
    static Reg sub(Reg a, Reg b) { return _mm256_sub_pd(a, b); }
    static Reg mul(Reg a, Reg b) { return _mm256_mul_pd(a, b); }
    static Reg max(Reg a, Reg b) { return _mm256_max_pd(a, b); }
    static Reg min(Reg a, Reg b) { return _mm256_min_pd(a, b); }
    static Reg loadInts(const std::int32_t* p) {
        return _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static void storeInts(std::int32_t* p, Reg v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_cvttpd_epi32(v));
    }
    static Reg load(const double* p) { return _mm256_loadu_pd(p); }
    static void store(double* p, Reg v) { _mm256_storeu_pd(p, v); }
    static Reg loadSamples(const std::uint8_t* p) {
        std::int32_t four;
        std::memcpy(&four, p, sizeof four);
        return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(four)));
    }
    static Reg loadSamples(const std::uint16_t* p) {
        return _mm256_cvtepi32_pd(
            _mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
    }
    // Samples are clamped after truncation, by the saturating packs and an
    // unsigned minimum: the same values as clamping first, in fewer steps.
    // The filter's values stay far inside the 32-bit range the truncation
    // needs (its inputs are samples, and it overshoots them only a little).
    using Limit = __m128i;
    template <typename Sample>
    static Limit sampleLimit(int max) {
        if constexpr (sizeof(Sample) == 1) return _mm_set1_epi8(static_cast<char>(max));
        return _mm_set1_epi16(static_cast<short>(max));
    }
    // Stores v truncated toward zero and clamped to 0..limit.
    static void storeSamples(std::uint8_t* p, Reg v, Limit limit) {
        __m128i i = _mm256_cvttpd_epi32(v);
        i = _mm_min_epu8(_mm_packus_epi16(_mm_packus_epi32(i, i), i), limit);
        const std::int32_t four = _mm_cvtsi128_si32(i);
        std::memcpy(p, &four, sizeof four);
    }
    static void storeSamples(std::uint16_t* p, Reg v, Limit limit) {
        const __m128i i = _mm256_cvttpd_epi32(v);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p),
                         _mm_min_epu16(_mm_packus_epi32(i, i), limit));
    }
};

#include "fast_blur_passes.inc"

}  // namespace avx2

bool blurWithAvx2Lanes(const FastBlurJob& job, EffectServices& svc, WorkerPool& pool,
                       const BlurBuffers& buffers) {
    return avx2::blurWithLanes<avx2::Avx2Lanes>(job, svc, pool, buffers);
}

#pragma GCC pop_options

}  // namespace vel::effect
