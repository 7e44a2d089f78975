#include "image_files.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "output_plan.h"
#include "temporary_file.h"

namespace velutine {
namespace {

using vips::VError;
using vips::VImage;

constexpr int kLargestSide = 32767;  // what the filter module takes, and its arithmetic's bounds

// libvips' messages run over several lines, the last often empty: the
// first says what happened.
std::string firstLine(const char* text) {
    std::string s(text ? text : "");
    const std::size_t end = s.find('\n');
    if (end != std::string::npos) s.resize(end);
    // "vips_foreign_load_png: " or "VipsForeignLoad: ": libvips' own names, nothing for a user
    const std::size_t colon = s.find(": ");
    if ((s.rfind("vips", 0) == 0 || s.rfind("Vips", 0) == 0) && colon != std::string::npos) s.erase(0, colon + 2);
    return s.empty() ? "not a picture libvips can read" : s;
}

// What the output carries from the input: the colour profile, EXIF (its
// blob and the fields libvips parsed from it, which it writes back),
// XMP, IPTC and the orientation. Nothing about the file's own encoding
// (bit depth, palette), which would change the pixels written.
bool carriedField(const char* name) {
    static const char* const prefixes[] = {"icc-profile-data", "exif-", "xmp-data", "iptc-data", "orientation",
                                           "resolution-unit"};
    for (const char* p : prefixes)
        if (std::strncmp(name, p, std::strlen(p)) == 0) return true;
    return false;
}

void* copyField(VipsImage* from, const char* name, GValue* value, void* to) {
    if (carriedField(name)) vips_image_set(static_cast<VipsImage*>(to), name, value);
    (void)from;
    return nullptr;
}

// libvips reports how far it is through computing an image it evaluates
// (the decode into memory, the encode) with its "eval" signal.
void onEval(VipsImage*, VipsProgress* progress, void* callback) {
    (*static_cast<const FileProgress*>(callback))(progress->percent / 100.0);
}

void watchProgress(const VImage& image, const FileProgress& progress) {
    if (!progress) return;
    vips_image_set_progress(image.get_image(), TRUE);
    g_signal_connect(image.get_image(), "eval", G_CALLBACK(onEval), const_cast<FileProgress*>(&progress));
}

}  // namespace


LoadedImage loadImage(const std::string& path, const FileProgress& progress) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) throw FileError("not found");
    if (std::filesystem::is_directory(path, ec)) throw FileError("is a folder, not a picture");
    if (!vips_foreign_find_load(path.c_str())) {
        vips_error_clear();
        throw FileError("it is no PNG, JPEG, TIFF or WebP picture");
    }
    VImage in;
    try {
        // A truncated or damaged file fails rather than giving grey rows.
        in = VImage::new_from_file(path.c_str(), VImage::option()
                                                     ->set("access", VIPS_ACCESS_SEQUENTIAL)
                                                     ->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
    } catch (const VError& e) {
        throw FileError("cannot read it: " + firstLine(e.what()));
    }
    const VipsBandFormat format = in.format();
    if (format != VIPS_FORMAT_UCHAR && format != VIPS_FORMAT_USHORT)
        throw FileError(std::string("its samples are ") + vips_enum_nick(VIPS_TYPE_BAND_FORMAT, format) +
                        "; only 8- and 16-bit pictures are taken");
    const VipsInterpretation kind = in.interpretation();
    if (kind == VIPS_INTERPRETATION_CMYK || kind == VIPS_INTERPRETATION_LAB || kind == VIPS_INTERPRETATION_LABS)
        throw FileError(std::string("it is a ") + vips_enum_nick(VIPS_TYPE_INTERPRETATION, kind) +
                        " picture; only grey and RGB pictures are taken");
    const int bands = in.bands();
    const bool alpha = bands == 2 || bands == 4;
    if (bands < 1 || bands > 4 || (alpha && !in.has_alpha()))
        throw FileError("it has " + std::to_string(bands) + " channels; grey or RGB, with or without alpha, are taken");
    if (in.width() > kLargestSide || in.height() > kLargestSide)
        throw FileError("it is " + std::to_string(in.width()) + " x " + std::to_string(in.height()) +
                        "; the effect takes 1 to 32767 pixels a side");

    LoadedImage image;
    image.layout = {in.width(), in.height(), bands, format == VIPS_FORMAT_USHORT, alpha};
    std::size_t bytes = 0;
    try {
        // Decoded straight into the block the effect reads.
        watchProgress(in, progress);
        image.samples.reset(in.write_to_memory(&bytes));
    } catch (const VError& e) {
        throw FileError("cannot read it: " + firstLine(e.what()));
    }
    if (!image.samples || bytes != image.layout.bytes()) throw FileError("cannot read it: out of memory");
    if (image.layout.sixteen)
        samplesToProtocol(static_cast<std::uint16_t*>(image.samples.get()), image.layout.samples());
    image.metadata = in;
    return image;
}

void saveImage(const std::string& path, const LoadedImage& like, void* samples, const SaveSettings& settings,
               const FileProgress& progress) {
    const PixelLayout& layout = like.layout;
    const std::string ext = extensionOf(path);
    const bool jpeg = ext == "jpg" || ext == "jpeg";
    const bool webp = ext == "webp";
    bool sixteen = layout.sixteen;
    if (sixteen) samplesToFile(static_cast<std::uint16_t*>(samples), layout.samples());
    if (sixteen && (jpeg || webp)) {
        narrowToEightBits(samples, layout.samples());
        sixteen = false;
    }
    const bool gray = layout.bands - (layout.alpha ? 1 : 0) == 1;
    const VipsInterpretation kind = gray ? (sixteen ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_B_W)
                                         : (sixteen ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB);
    const std::size_t bytes = layout.samples() * (sixteen ? 2 : 1);

    TemporaryFile temporary(path);
    try {
        VImage out = VImage::new_from_memory(samples, bytes, layout.width, layout.height, layout.bands,
                                             sixteen ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR)
                         .copy(VImage::option()
                                   ->set("interpretation", kind)
                                   ->set("xres", like.metadata.xres())
                                   ->set("yres", like.metadata.yres()));
        vips_image_map(like.metadata.get_image(), copyField, out.get_image());
        if (jpeg && layout.alpha) {
            // JPEG has no transparency: what was transparent becomes white, not black.
            out = out.flatten(VImage::option()->set("background", std::vector<double>(layout.bands - 1, 255.0)))
                      .cast(VIPS_FORMAT_UCHAR)
                      .copy(VImage::option()->set("interpretation", kind));
        }
        const char* name = temporary.path().c_str();
        watchProgress(out, progress);
        if (jpeg)
            out.jpegsave(name, VImage::option()->set("Q", settings.quality));
        else if (webp)
            out.webpsave(name, VImage::option()->set("Q", settings.quality));
        else if (ext == "png")
            out.pngsave(name, VImage::option()->set("compression", settings.compression));
        else
            out.tiffsave(name);
    } catch (const VError& e) {
        throw FileError("cannot write " + path + ": " + firstLine(e.what()));
    }
    temporary.publish(path, settings.overwrite);
}

}  // namespace velutine
