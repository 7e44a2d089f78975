// The run over the whole filter rectangle, driven through the host's
// advanceState, and the row-by-row fallback for hosts without it.
#pragma once

namespace vel {

// Requests the filter rectangle tile by tile and raises EventProcess on each.
void StartWithAdvanceState();

// First rectangle of the fallback path (hosts without advanceState).
void DoInitialRect();

// Next rectangle of the fallback path; false when no row is left.
bool DoNextRect();

}  // namespace vel
