// The control values exchanged with a scripting host through the descriptor
// suite: one integer per control under the keys '0000' to '0255'.
#pragma once

#include <cstdint>

#include "parameter_block.h"
#include "pi_filter.h"

namespace vel {

// Values played back by the host or recorded for it, one per control.
struct ScriptRecord {
    std::int32_t values[kControlCount];
    std::uint8_t recorded[kControlCount];
};

extern ScriptRecord gScript;

// The descriptor key of a control index: four decimal digits, '0007' for 7.
ps::DescriptorKeyID scriptKeyFor(int index);

// The control index a key names, or -1 when it is not four decimal digits.
int scriptIndexOf(ps::DescriptorKeyID key);

// Reads the host's recorded values into `script`. `showDialog` starts as
// `queryForParameters` and follows the host's play options; `readCount` is
// the number of values taken. Returns the descriptor close result, which
// the caller reports to the host; every key is optional, so a close that
// only says some were absent is no error.
ps::OSErr readScriptParameters(ps::FilterRecord& record, const ParameterBlock& block,
                               ScriptRecord& script, bool& showDialog, std::int32_t& readCount);

// Hands every recorded value to the host. -1715 when the host gives no
// descriptor to write into; otherwise the first error of its putting or
// closing (the rest is not put once one failed).
ps::OSErr writeScriptParameters(ps::FilterRecord& record, const ScriptRecord& script);

// errMissingParameter: a host's word for keys it was told of and did not meet.
constexpr ps::OSErr kErrMissingParameter = -1715;
constexpr ps::OSErr kErrNoWriteDescriptor = kErrMissingParameter;

}  // namespace vel
