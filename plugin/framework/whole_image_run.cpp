// Placeholder for the tiled run: the framework's selector handling calls
// these already; the tiling, padding and scratch-buffer work comes with the
// pixel accessors. Until then a run processes no tiles.
#include "whole_image_run.h"

namespace vel {

void StartWithAdvanceState() {}

void DoInitialRect() {}

bool DoNextRect() { return false; }

}  // namespace vel
