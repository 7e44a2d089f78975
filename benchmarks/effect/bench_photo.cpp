// Decoding and scaling the benchmark's photo.
#include "bench_photo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace vel::effect::bench {

Photo loadPhoto(const std::string& path) {
    Photo photo;
    // ImageMagick prints the width and height. The pipe is closed by pclose through the
    // unique_ptr's deleter.
    std::string size = "convert '" + path + "' -format '%w %h' info:";
    std::unique_ptr<FILE, int (*)(FILE*)> info(popen(size.c_str(), "r"), pclose);
    // If fewer than two numbers are read, the result is an empty Photo.
    if (!info || std::fscanf(info.get(), "%d %d", &photo.width, &photo.height) != 2) {
        std::fprintf(stderr, "effect_bench: cannot read %s with ImageMagick\n", path.c_str());
        return Photo{};
    }
    // The rgb:- output writes raw interleaved 8-bit RGB to standard output.
    std::string decode = "convert '" + path + "' -depth 8 rgb:-";
    std::unique_ptr<FILE, int (*)(FILE*)> pixels(popen(decode.c_str(), "r"), pclose);
    photo.rgb.resize(static_cast<std::size_t>(photo.width) * photo.height * 3);
    // A short read discards the partial pixels and returns an empty Photo.
    if (!pixels ||
        std::fread(photo.rgb.data(), 1, photo.rgb.size(), pixels.get()) != photo.rgb.size()) {
        std::fprintf(stderr, "effect_bench: cannot decode %s\n", path.c_str());
        return Photo{};
    }
    return photo;
}

void fillFromPhoto(MemoryRequest& request, const Photo& photo) {
    const TileGeometry& t = request.tile();
    const ImageFormat& f = request.format();
    const int M = request.sampleMax();
    // The scale maps the buffer's first and last pixels onto the photo's. For example, a
    // 1500-pixel photo in a 6000-pixel buffer gives sx = 1499 / 5999, about 0.25. The max keeps a
    // one-pixel buffer from dividing by zero.
    const double sx = double(photo.width - 1) / std::max(1, t.bufferWidth - 1);
    const double sy = double(photo.height - 1) / std::max(1, t.bufferHeight - 1);
    auto at = [&](int x, int y, int c) {
        return photo.rgb[(static_cast<std::size_t>(y) * photo.width + x) * 3 + c];
    };
    for (int y = 0; y < t.bufferHeight; ++y) {
        const double py = y * sy;
        // Capping at height - 2 keeps y0 + 1 inside the photo; on the last row fy becomes 1 and
        // picks the bottom row. The photo must be at least 2 x 2.
        const int y0 = std::min(int(py), photo.height - 2);
        const double fy = py - y0;
        for (int x = 0; x < t.bufferWidth; ++x) {
            const double px = x * sx;
            const int x0 = std::min(int(px), photo.width - 2);
            const double fx = px - x0;
            for (int c = 0; c < f.colorChannels; ++c) {
                // Any colour channels past the third reuse the photo's channels in turn.
                const int pc = c % 3;
                double v = (1 - fy) * ((1 - fx) * at(x0, y0, pc) + fx * at(x0 + 1, y0, pc)) +
                           fy * ((1 - fx) * at(x0, y0 + 1, pc) + fx * at(x0 + 1, y0 + 1, pc));
                // Samples scale from 0..255 to 0..M with rounding, so 255 becomes exactly M.
                request.setSource(x, y, c, static_cast<int>(v / 255.0 * M + 0.5));
            }
            if (f.planes > f.colorChannels) {
                double dx = (x - t.bufferWidth / 2.0) / (t.bufferWidth / 2.0);
                double dy = (y - t.bufferHeight / 2.0) / (t.bufferHeight / 2.0);
                // The distance is measured from the centre in half-sizes. It is opaque out to 0.4
                // and fades to nothing at the corners, whose distance is about 1.414.
                double a = std::clamp(1.4 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
                request.setSource(x, y, f.colorChannels, static_cast<int>(a * M + 0.5));
            }
        }
    }
    request.setTile(t.xStart, t.yStart, t.xEnd, t.yEnd);
}

}  // namespace vel::effect::bench
