// The orientation a camera records in a photo (EXIF tag 274), read from the
// start of a JPEG or TIFF file, and applied to the decoded pixels so that the
// picture stands as the photographer held the camera. Decoders hand the
// pixels as stored; a phone's portrait photo is stored on its side.
#pragma once

#include "host_image.h"

#include <cstddef>
#include <cstdint>

namespace psrun {

// 1 (as stored) to 8; 1 when the file records none or a value outside 1..8.
// `head` is the start of the file (the tag lies in its first segments).
int exifOrientation(const std::uint8_t* head, std::size_t size);

// Orientation 5 to 8 turn the picture a quarter, swapping its sides.
bool orientationSwapsSides(int orientation);

// The picture as it is to be seen: `stored` mirrored and turned as
// `orientation` says (1 answers a copy).
pshost::PlanarImage orientedImage(const pshost::PlanarImage& stored, int orientation);

}  // namespace psrun
