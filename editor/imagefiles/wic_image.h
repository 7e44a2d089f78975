// Image files through the Windows Imaging Component: PNG, JPEG, BMP, TIFF.
#pragma once

#include "host_image.h"
#include "sample_rows.h"

#include <stdexcept>
#include <string>

namespace psrun {

class ImageFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file is sound but its picture does not fit in the memory at hand: a
// program that reports memory failures its own way tells it apart.
class ImageMemoryError : public ImageFileError {
public:
    using ImageFileError::ImageFileError;
};

// Reads the first frame into planes: gray (by luminance) or RGB, 8 bits or
// 16 bits (0..32768), then the alpha plane as `transparency` says; turned
// upright as the camera's orientation tag says. The image has an alpha plane
// when it has one more channel than colours. Throws ImageFileError with one
// line a user can act on.
pshost::PlanarImage readImageFile(const std::string& path, bool gray, bool sixteenBit, Transparency transparency);

inline pshost::PlanarImage readImageFile(const std::string& path, bool gray, bool sixteenBit, bool alpha) {
    return readImageFile(path, gray, sixteenBit, alpha ? Transparency::Always : Transparency::Drop);
}

// Throws ImageFileError unless an image can be written to `path`: a known
// extension, an existing folder, and no folder or read-only file under that
// name. Cheap, so a command checks its output before any work.
void checkOutputName(const std::string& path);

// Writes `image` in the format OUT's extension names, through a temporary
// file replacing OUT at the end, so a failure never leaves a half-written OUT
// behind, even when OUT is the file the image was read from. A format that
// cannot hold the alpha plane or the 16 bits gets the picture laid over white
// or in 8 bits, with a note on the error output.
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
