// The body of ENTRYPOINT: globals in the host's data word, selector
// dispatch, and the fault guard around all of it.
#pragma once

#include <cstdint>

#include "pi_basic.h"

namespace vel {

void runEntry(ps::int16 selector, void* record, std::intptr_t* data, ps::int16* result);

}  // namespace vel
