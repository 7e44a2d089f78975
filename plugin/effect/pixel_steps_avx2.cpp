// The per-pixel steps compiled for 256-bit registers. Only the code between
// the target pragmas uses the wider instructions; everything else, the
// standard library's inline code included, stays at the baseline so that it
// can never replace the baseline copy of itself at link time.
#include "pixel_steps_avx2.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

#include "fast_pixel_steps.h"
#include "image_modes.h"
#include "style_blend.h"

namespace vel::effect {

#pragma GCC push_options
#pragma GCC target("avx2")

namespace avx2 {

// The division's 256-bit form (see the step).
#define VEL_PIXEL_STEPS_256 1
#include "fast_pixel_steps.inc"
#undef VEL_PIXEL_STEPS_256

}  // namespace avx2

#pragma GCC pop_options

}  // namespace vel::effect
