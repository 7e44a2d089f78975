// Which vector width the fast path may use, and what the processor has. The
// results are the same bits at every width.
#pragma once

namespace vel::effect {

// widest: what the processor has; avx2: 256-bit registers at most;
// baseline: SSE2, which every supported processor has.
enum class LaneChoice { widest, avx2, baseline };

// True when the processor and the system run 256-bit (AVX2) or 512-bit
// (AVX-512 F and VL) instructions.
bool avx2LanesAvailable();
bool avx512LanesAvailable();

}  // namespace vel::effect
