// The processor's vector widths, asked once per question. The checks
// include the system's support for the wider registers' state.
#include "lane_choice.h"

namespace vel::effect {

bool avx2LanesAvailable() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool avx512LanesAvailable() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
}

}  // namespace vel::effect
