// One request's processing, shared by the final run's tiles and the
// preview's redraws: the data the host delivered becomes the effect's tile,
// the input is copied to the output, scratch images 1-4 are provided for
// the effect's EventProcess and released afterwards.
#pragma once

#include <cstdint>

#include "filter_context.h"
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
    int nullInputCalls;         // calls that found no input data
};
extern RequestState gRequest;

// From now on an access to an absent scratch image shows its error box
// ("No tile buffer n!"), also before the first request of the run.
void armScratchReports();

// Scratch image 1 asked for during EventProcess by an effect whose run has
// none, allocated, offered again and released as the others are. Null when
// the user gave up on the memory (the run's result then says so) or
// chose to go on without it.
void* provideFirstScratchImage(FilterContext& context);

// Gives back what a request cut short by a fault or by a host's exception
// still holds (its scratch images), so that the next request starts afresh.
void abandonRequest();

// Processes the rectangle the host has just delivered. Does nothing once
// the run's result is non-zero or while another request is running.
void processRequest();

}  // namespace vel
