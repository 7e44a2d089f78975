// The benchmark's image: a test photo decoded by ImageMagick and scaled up
// bilinearly to the benchmark's size, written into a processing request.
#pragma once

#include <string>
#include <vector>

#include "memory_request.h"

namespace vel::effect::bench {

struct Photo {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // interleaved, 8 bits
};

// Empty photo (and a message on stderr) when the file cannot be decoded.
Photo loadPhoto(const std::string& path);

// Fills the request's source with the photo stretched to the buffer. 16-bit
// modes get the photo at 16 bits; a transparency plane, when the format has
// one, gets a soft disc that fades out towards the corners.
void fillFromPhoto(MemoryRequest& request, const Photo& photo);

}  // namespace vel::effect::bench
