// One request's processing, shared by the final run's tiles and the
// preview's redraws: the data the host delivered becomes the effect's tile,
// the input is copied to the output, scratch images 1-4 are provided for
// the effect's EventProcess and released afterwards.
#pragma once

#include <cstdint>

#include "tile_geometry.h"

namespace vel {

// What one request carries between padInputRect, adjustInputPointers and
// processRequest, and the counts of calls that were turned away.
struct RequestState {
    Margins margins;
    bool maskInUse;             // the mask rectangle was the one widened
    void* MyAdjustedMaskData;   // the host's mask at the tile's origin
    int nesting;
    int rejectedNested;         // calls made while another was running
    int nullOutputCalls;        // calls that found no output data
};
extern RequestState gRequest;

// Processes the rectangle the host has just delivered. Does nothing once
// the run's result is non-zero or while another request is running.
void processRequest();

}  // namespace vel
