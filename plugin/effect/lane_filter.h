// Eight lines' recursive filters side by side in SSE2 registers (two double
// lanes each). Each lane performs the scalar filterStep's operations in the
// scalar order, so a lane's values equal the one-line filter's bit for bit.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "blur_coefficients.h"

namespace vel::effect {

inline constexpr int kLanes = 8;
inline constexpr int kLaneVectors = kLanes / 2;

struct LaneFilter {
    __m128d B, a1, a2, a3;
    __m128d w1[kLaneVectors], w2[kLaneVectors], w3[kLaneVectors];

    explicit LaneFilter(const BlurCoefficients& k)
        : B(_mm_set1_pd(k.B)), a1(_mm_set1_pd(k.a1)), a2(_mm_set1_pd(k.a2)), a3(_mm_set1_pd(k.a3)) {}

    // Lane-major samples: kLanes int32 per position.
    static __m128d load(const std::int32_t* lanes, int r) {
        return _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lanes + 2 * r)));
    }

    void reset(const std::int32_t* lanes) {
        for (int r = 0; r < kLaneVectors; ++r) w1[r] = w2[r] = w3[r] = load(lanes, r);
    }

    void step(const std::int32_t* lanes) {
        for (int r = 0; r < kLaneVectors; ++r) advance(r, load(lanes, r));
    }

    // One step per lane; the truncated result, clamped to 0..limit, goes to out.
    void stepAndStore(const std::int32_t* lanes, std::int32_t* out, __m128d limit) {
        for (int r = 0; r < kLaneVectors; ++r) {
            __m128d y = advance(r, load(lanes, r));
            __m128d c = _mm_min_pd(_mm_max_pd(y, _mm_setzero_pd()), limit);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 2 * r), _mm_cvttpd_epi32(c));
        }
    }

private:
    __m128d advance(int r, __m128d x) {
        __m128d y = _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(B, x), _mm_mul_pd(a3, w3[r])),
                                          _mm_mul_pd(a2, w2[r])),
                               _mm_mul_pd(a1, w1[r]));
        w3[r] = w2[r];
        w2[r] = w1[r];
        w1[r] = y;
        return y;
    }
};

}  // namespace vel::effect
