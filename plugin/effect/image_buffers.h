// The memory behind one processing request, as the framework holds it:
// source and output addressed from the tile's top-left sample, the scratch
// image densely packed over the whole sampled filter rectangle.
// Samples are uint8_t (modes below 10) or uint16_t (modes 10 and above).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vel::effect {

// A rectangle in buffer coordinates, ends exclusive.
struct Area {
    std::int32_t left, top, right, bottom;
};

struct SampleGrid {
    void* tileOrigin = nullptr;  // sample (xStart, yStart, 0)
    std::ptrdiff_t rowBytes = 0;
    int pixelStride = 0;  // samples from one pixel to the next
};

struct ImageBuffers {
    SampleGrid source;  // covers the whole buffer around the tile
    // The part of the buffer the host actually delivered around the tile;
    // source reads clamp to it as well as to the buffer.
    Area delivered{0, 0, INT32_MAX, INT32_MAX};
    SampleGrid output;  // covers the tile only
    // Scratch image 1: sample (x, y, z) at bufferPlanes * (bufferWidth * y + x) + z.
    // Null until requested when the run has none.
    void* scratch = nullptr;
    // Largest value the output writer stores: the mode's sampleMax, or
    // 32767 at 16 bits for hosts that need it.
    int outputMax = 255;
};

}  // namespace vel::effect
