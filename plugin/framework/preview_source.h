// The preview's source: one advanceState request that makes the host deliver
// the visible part of the image already reduced by the zoom factor, with the
// pointers left ready for processRequest.
#pragma once

#include <cstdint>

#include "pi_filter.h"

namespace vel {

// Set in frameworkFlags: while the preview is dragged the effect still runs.
constexpr std::uint32_t kFlagProcessWhileDragging = 0x80;
// Set: a drag asks the host for input only.
constexpr std::uint32_t kFlagInputOnlyWhileDragging = 0x200;

// Resolves and clamps *zoom (kZoomFit becomes the fitting factor), corrects
// *scroll (x, y in full-size pixels) at the image's edges and asks the host
// for the visible part. The answer is also the run's result; a failure has
// been shown to the user.
ps::int16 SetupFilterRecordForProxy(std::int32_t* zoom, std::int32_t* scroll);

// The factor the last setup used (9999 before the first).
std::int32_t lastProxyZoom();

}  // namespace vel
