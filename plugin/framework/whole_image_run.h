// The run over the whole filter rectangle, driven through the host's
// advanceState, and the row-by-row fallback for hosts without it.
#pragma once

namespace vel {

// Requests the filter rectangle tile by tile and processes each request.
void StartWithAdvanceState();

// Widens the requested input (and mask) rectangle by the input margins.
void padInputRect();

// After advanceState: shrinks the rectangles back and moves the data
// pointers to the tile's origin.
void adjustInputPointers();

// First rectangle of the fallback path (hosts without advanceState).
void DoInitialRect();

// The fallback's per-rectangle step: the pixels are left as they are.
void DoFilterRectNoAdvanceState();

// Next rectangle of the fallback path; false when no row is left.
bool DoNextRect();

}  // namespace vel
