// Image files through the Windows Imaging Component: PNG, JPEG, BMP, TIFF.
#pragma once

#include "host_image.h"

#include <stdexcept>
#include <string>

namespace psrun {

class ImageFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the first frame into planes: gray (by luminance) or RGB, 8 bits or
// 16 bits (0..32768), with the alpha channel as a last plane when `alpha`.
pshost::PlanarImage readImageFile(const std::string& path, bool gray, bool sixteenBit, bool alpha);

// Writes `image` in the format OUT's extension names, through a temporary
// file so a failure never leaves a half-written OUT behind.
void writeImageFile(const std::string& path, const pshost::PlanarImage& image, bool gray, bool alpha);

// COM for the current thread, as long as the object lives.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialised_;
};

}  // namespace psrun
