// The effect's questions about a control's enable state, taking the page of
// a tab or list-bar sheet into account. Portable: reads the control table.
#pragma once

#include <cstdint>

#include "parameter_block.h"

namespace vel {

// The low two bits of control i's state byte, 3 reported as -1; 0 for an
// index outside 0-255.
std::int32_t ctlEnableState(const ParameterBlock& block, std::int32_t index);

// 0 for a control not in use (or 251, the preview); a control on a sheet
// page that is not showing is 0; else the smaller of its own state and its
// sheet control's effective state.
std::int32_t ctlEffectiveState(const ParameterBlock& block, std::int32_t index);

}  // namespace vel
