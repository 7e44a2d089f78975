// The softening effect's EventProcess handler, as the framework calls it.
// The shipped modules use the fast path; the reference is one switch away
// and serves as the oracle in tests and benchmarks.
#pragma once

#include "effect_run.h"
#include "effect_services.h"
#include "image_buffers.h"

namespace vel::effect {

// fast uses the widest vector lanes the processor has; fastAvx2 at most
// 256-bit ones; fastBaseline keeps to SSE2, which every supported processor
// has (same output bits every way).
enum class EffectPath { fast, fastAvx2, fastBaseline, reference };

// Processes the request's tile in place in buffers.output. Asks the services
// for scratch image 1 when buffers.scratch is null. Answers the handler's result.
int processEffect(const EffectRun& run, ImageBuffers& buffers, EffectServices& services,
                  EffectPath path = EffectPath::fast);

}  // namespace vel::effect
