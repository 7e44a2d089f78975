// Picture files through libvips: decoded straight into one block of
// interleaved samples the effect takes, and written from such a block with
// the input's colour profile and EXIF, XMP and IPTC data, under a temporary
// name that is renamed to the output only when the file is complete.
#pragma once

#include <vips/vips8>

#include <functional>
#include <memory>
#include <string>

#include "file_error.h"
#include "soften_pixels.h"

namespace velutine {

struct GlibFree {
    void operator()(void* p) const { g_free(p); }
};
using SampleBlock = std::unique_ptr<void, GlibFree>;

struct LoadedImage {
    PixelLayout layout;
    SampleBlock samples;     // in the protocol's range (16-bit: 0..32768)
    vips::VImage metadata;   // the file's header, for what the output carries
};

// Called with the share of a read or a write done, 0..1.
using FileProgress = std::function<void(double)>;

// Throws FileError.
LoadedImage loadImage(const std::string& path, const FileProgress& progress = nullptr);

struct SaveSettings {
    int quality = 90;
    int compression = 6;
    bool overwrite = false;
};

// Writes `samples` (laid out as `like.layout`, in the protocol's range;
// changed in place on the way) to `path`, in the format its extension
// names, under a temporary name first. Throws FileError; an existing
// `path` is left alone unless settings.overwrite.
void saveImage(const std::string& path, const LoadedImage& like, void* samples, const SaveSettings& settings,
               const FileProgress& progress = nullptr);

}  // namespace velutine
