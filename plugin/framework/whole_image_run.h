// The run over the whole filter rectangle, driven through the host's
// advanceState, and the row-by-row fallback for hosts without it.
#pragma once

#include "pi_filter.h"

namespace vel {

// Requests the filter rectangle tile by tile and processes each request.
void StartWithAdvanceState();

// The trace boxes around an advanceState call: the request, then the answer
// with the data pointers.
void traceRequest(const char* heading, const ps::FilterRecord& record);
void traceAnswer(int answer, const ps::FilterRecord& record);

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
