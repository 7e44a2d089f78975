// The small record a host keeps for us between calls in its data word, and
// the process-wide pointer to the copy that is live during the current call.
#pragma once

#include "filter_context.h"
#include "parameter_block.h"
#include "pi_filter.h"

namespace vel {

struct PluginGlobals {
    ps::int16 result;
    ps::Rect16 previewRect;
    ps::FilterRecord* gStuff;
};

// Points at the stack copy of the current call, null between calls.
extern PluginGlobals* gLive;

// The parameter block of the current call, null until ensureParameterBlock.
extern ParameterBlock* gParams;

inline ps::FilterRecord* gStuff() { return gLive ? gLive->gStuff : nullptr; }

// The result after the module has shown its own message: the host stops
// without a second one.
constexpr ps::int16 kErrorAlreadyShown = 1;

// Records a result unless a call is not in progress (the portable tests).
inline void setResult(ps::int16 result) {
    if (gLive) gLive->result = result;
}

}  // namespace vel
