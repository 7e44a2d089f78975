/*
 * Reads and writes whole files as bytes through wide-character paths, builds a three-channel JPEG
 * split into a dark and a light half, and gives an existing JPEG an orientation tag by reading it,
 * inserting one segment and writing it back.
 */
#include "test_image_files.h"

#include "host_image.h"
#include "wic_image.h"
#include "wide_text.h"

#include <fstream>
#include <iterator>

namespace vel::test {

Bytes readFileBytes(const std::string& path) {
    // The path is widened before opening. A file that cannot be opened gives an empty vector,
    // because the two stream iterators are equal from the start.
    std::ifstream in(pshost::widen(path).c_str(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(pshost::widen(path).c_str(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeDarkLeftJpeg(const std::string& path, int width, int height) {
    pshost::PlanarImage picture(width, height, 3, 1);
    // Columns left of width / 2 get 30 in all three channels and the rest get 220. For width 16,
    // columns 0 to 7 are dark and 8 to 15 are light.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) picture.setSample(x, y, c, x < width / 2 ? 30 : 220);
    psrun::writeImageFile(path, picture, false, false);
}

void addOrientationTag(const std::string& path, int orientation) {
    Bytes jpeg = readFileBytes(path);
    // APP1: "Exif", then a little-endian TIFF block whose one entry is tag 274, a SHORT
    const Bytes app1 = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                        0x12, 0x01, 3, 0, 1, 0, 0, 0, static_cast<std::uint8_t>(orientation), 0, 0, 0, 0, 0, 0, 0};
    // Inserting at offset 2 puts the new segment straight after the JPEG's two-byte start marker,
    // ahead of every other segment.
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    writeFileBytes(path, jpeg);
}

}  // namespace vel::test
