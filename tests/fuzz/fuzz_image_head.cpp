// The first bytes of an image file as psrun and Stillroom judge them before
// decoding: its kind, the camera's orientation tag and whether its data can
// fill the picture its header claims.
#include <cstddef>
#include <cstdint>

#include "data_shortfall.h"
#include "exif_orientation.h"
#include "image_containers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    psrun::containerOfHead(data, size);
    const int orientation = psrun::exifOrientation(data, size);
    if (orientation < 1 || orientation > 8) __builtin_trap();
    // the file as long as the head, and far longer than it
    psrun::dataShortfall(data, size, size);
    psrun::dataShortfall(data, size, std::uint64_t{size} << 20);

    pshost::PlanarImage stored(3, 2, 1, 1);
    for (int i = 0; i < 6; ++i) stored.setSample(i % 3, i / 3, 0, static_cast<std::uint32_t>(i));
    const pshost::PlanarImage seen = psrun::orientedImage(stored, orientation);
    if (seen.width() * seen.height() != 6) __builtin_trap();
    return 0;
}
