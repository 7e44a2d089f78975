// The baseline lane policy of the fast blur: two doubles per SSE2 register,
// which every processor the modules run on has.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace vel::effect {

struct Sse2Lanes {
    using Reg = __m128d;
    static constexpr int kWidth = 2;
    static Reg set1(double v) { return _mm_set1_pd(v); }
    static Reg zero() { return _mm_setzero_pd(); }
    static Reg add(Reg a, Reg b) { return _mm_add_pd(a, b); }
    static Reg sub(Reg a, Reg b) { return _mm_sub_pd(a, b); }
    static Reg mul(Reg a, Reg b) { return _mm_mul_pd(a, b); }
    static Reg max(Reg a, Reg b) { return _mm_max_pd(a, b); }
    static Reg min(Reg a, Reg b) { return _mm_min_pd(a, b); }
    static Reg loadInts(const std::int32_t* p) {
        return _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    }
    // Truncates toward zero.
    static void storeInts(std::int32_t* p, Reg v) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_cvttpd_epi32(v));
    }
    static Reg load(const double* p) { return _mm_loadu_pd(p); }
    static void store(double* p, Reg v) { _mm_storeu_pd(p, v); }
    static Reg loadSamples(const std::uint8_t* p) {
        std::uint16_t two;
        std::memcpy(&two, p, sizeof two);
        const __m128i zero = _mm_setzero_si128();
        const __m128i bytes = _mm_cvtsi32_si128(two);
        return _mm_cvtepi32_pd(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
    }
    static Reg loadSamples(const std::uint16_t* p) {
        std::uint32_t two;
        std::memcpy(&two, p, sizeof two);
        return _mm_cvtepi32_pd(
            _mm_unpacklo_epi16(_mm_cvtsi32_si128(static_cast<int>(two)), _mm_setzero_si128()));
    }
    // Samples are clamped to 0..max in doubles (SSE2 has no unsigned 16-bit
    // minimum); clamping before truncating gives what truncating and then
    // clamping would.
    using Limit = Reg;
    template <typename Sample>
    static Limit sampleLimit(int max) {
        return set1(max);
    }
    // Stores v truncated toward zero and clamped to 0..limit.
    static void storeSamples(std::uint8_t* p, Reg v, Limit limit) {
        __m128i i = _mm_cvttpd_epi32(min(max(v, zero()), limit));
        i = _mm_packus_epi16(_mm_packs_epi32(i, i), i);
        const std::uint16_t two = static_cast<std::uint16_t>(_mm_cvtsi128_si32(i));
        std::memcpy(p, &two, sizeof two);
    }
    static void storeSamples(std::uint16_t* p, Reg v, Limit limit) {
        // Low halves of the two 32-bit lanes side by side: values reach
        // 65535, beyond what a signed pack keeps.
        const __m128i i = _mm_shufflelo_epi16(_mm_cvttpd_epi32(min(max(v, zero()), limit)),
                                              _MM_SHUFFLE(3, 3, 2, 0));
        const std::uint32_t two = static_cast<std::uint32_t>(_mm_cvtsi128_si32(i));
        std::memcpy(p, &two, sizeof two);
    }
};

}  // namespace vel::effect
