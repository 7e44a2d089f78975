// The baseline lane policy of the fast blur: two doubles per SSE2 register,
// which every processor the modules run on has.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace vel::effect {

struct Sse2Lanes {
    using Reg = __m128d;
    static constexpr int kWidth = 2;
    static Reg set1(double v) { return _mm_set1_pd(v); }
    static Reg zero() { return _mm_setzero_pd(); }
    static Reg add(Reg a, Reg b) { return _mm_add_pd(a, b); }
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
};

}  // namespace vel::effect
