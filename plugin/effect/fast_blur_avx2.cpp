// The blur passes instantiated with 256-bit lanes. Only the code between the
// target pragmas uses the wider instructions; everything else, the standard
// library's inline code included, stays at the baseline so that it can never
// replace the baseline copy of itself at link time.
#include "fast_blur_avx2.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vel::effect {

bool avx2LanesAvailable() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#pragma GCC push_options
#pragma GCC target("avx2")

namespace avx2 {

struct Avx2Lanes {
    using Reg = __m256d;
    static constexpr int kWidth = 4;
    static Reg set1(double v) { return _mm256_set1_pd(v); }
    static Reg zero() { return _mm256_setzero_pd(); }
    static Reg add(Reg a, Reg b) { return _mm256_add_pd(a, b); }
    static Reg mul(Reg a, Reg b) { return _mm256_mul_pd(a, b); }
    static Reg max(Reg a, Reg b) { return _mm256_max_pd(a, b); }
    static Reg min(Reg a, Reg b) { return _mm256_min_pd(a, b); }
    static Reg loadInts(const std::int32_t* p) {
        return _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static void storeInts(std::int32_t* p, Reg v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_cvttpd_epi32(v));
    }
};

#include "fast_blur_passes.inc"

}  // namespace avx2

bool blurWithAvx2Lanes(const FastBlurJob& job, EffectServices& svc, WorkerPool& pool,
                       std::int32_t* sLanes, std::int32_t* tLanes, std::ptrdiff_t positions,
                       std::ptrdiff_t perWorker, void* plane) {
    const LaneBuffers lanes{sLanes, tLanes, perWorker,
                            positions * avx2::LaneFilter<avx2::Avx2Lanes>::kLanes};
    return avx2::blurWithLanes<avx2::Avx2Lanes>(job, svc, pool, lanes, plane);
}

#pragma GCC pop_options

}  // namespace vel::effect
