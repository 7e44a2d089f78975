// What image files say of themselves before decoding: their kind, the
// camera's orientation tag and whether they hold data enough for the picture
// their header claims; and the picture turned upright by the tag.
#include "data_shortfall.h"
#include "exif_orientation.h"
#include "image_containers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void append(Bytes& to, std::initializer_list<int> bytes) {
    for (int b : bytes) to.push_back(static_cast<std::uint8_t>(b));
}
void appendBig16(Bytes& to, unsigned v) { append(to, {int(v >> 8 & 255), int(v & 255)}); }
void appendLittle32(Bytes& to, std::uint32_t v) {
    append(to, {int(v & 255), int(v >> 8 & 255), int(v >> 16 & 255), int(v >> 24 & 255)});
}

struct Entry {
    unsigned tag, type;
    std::uint32_t value;
};

// A TIFF block whose first directory holds `entries`, each with one value.
Bytes tiffBlock(bool bigEndian, std::initializer_list<Entry> entries) {
    Bytes b;
    auto u16 = [&](unsigned v) {
        if (bigEndian) appendBig16(b, v);
        else append(b, {int(v & 255), int(v >> 8 & 255)});
    };
    auto u32 = [&](std::uint32_t v) {
        if (bigEndian) appendBig16(b, v >> 16), appendBig16(b, v & 0xFFFF);
        else appendLittle32(b, v);
    };
    append(b, bigEndian ? std::initializer_list<int>{'M', 'M', 0, 42} : std::initializer_list<int>{'I', 'I', 42, 0});
    u32(8);
    u16(static_cast<unsigned>(entries.size()));
    for (const Entry& e : entries) {
        u16(e.tag), u16(e.type), u32(1);
        if (e.type == 3) u16(e.value), u16(0);
        else u32(e.value);
    }
    u32(0);
    return b;
}

Bytes tiffBlock(bool bigEndian, unsigned tag, unsigned type, unsigned value) {
    return tiffBlock(bigEndian, {{tag, type, value}});
}

// A grey TIFF of width x height in one strip at offset 200 of `stripBytes`,
// the file `fileBytes` long.
Bytes tiffFile(std::uint32_t width, std::uint32_t height, unsigned compression, std::uint32_t stripBytes,
               std::size_t fileBytes) {
    Bytes t = tiffBlock(false, {{256, 4, width}, {257, 4, height}, {258, 3, 8}, {259, 3, compression},
                                {262, 3, 1}, {273, 4, 200}, {278, 4, height}, {279, 4, stripBytes}});
    t.resize(fileBytes, 0);
    return t;
}

// A JPEG start: an Exif segment carrying `tiff` (when given) after a JFIF one.
Bytes jpegWithExif(const Bytes& tiff) {
    Bytes j;
    append(j, {0xFF, 0xD8, 0xFF, 0xE0});
    appendBig16(j, 16);
    append(j, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    if (!tiff.empty()) {
        append(j, {0xFF, 0xE1});
        appendBig16(j, static_cast<unsigned>(tiff.size() + 8));
        append(j, {'E', 'x', 'i', 'f', 0, 0});
        j.insert(j.end(), tiff.begin(), tiff.end());
    }
    append(j, {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0});
    return j;
}

TEST(ImageHead, KindByNameAndByFirstBytes) {
    using psrun::ImageContainer;
    const struct {
        const char* name;
        ImageContainer kind;
    } names[] = {{"a.png", ImageContainer::Png},     {"C:\\x\\b.JPEG", ImageContainer::Jpeg},
                 {"c.Jpg", ImageContainer::Jpeg},    {"d.bmp", ImageContainer::Bmp},
                 {"e.TIFF", ImageContainer::Tiff},   {"f.tif", ImageContainer::Tiff},
                 {"g.gif", ImageContainer::Unknown}, {"folder.png\\name", ImageContainer::Unknown},
                 {"noext", ImageContainer::Unknown}};
    for (const auto& n : names) EXPECT_EQ(psrun::containerOfName(n.name), n.kind) << n.name;

    const struct {
        Bytes head;
        ImageContainer kind;
    } heads[] = {{{0x89, 'P', 'N', 'G', 13, 10, 26, 10}, ImageContainer::Png},
                 {{0xFF, 0xD8, 0xFF, 0xE0}, ImageContainer::Jpeg},
                 {tiffBlock(true, 1, 3, 1), ImageContainer::Tiff},
                 {tiffBlock(false, 1, 3, 1), ImageContainer::Tiff},
                 {{'G', 'I', 'F', '8', '9', 'a'}, ImageContainer::Gif},
                 {{'B', 'M'}, ImageContainer::Unknown},  // too short for a header
                 {{'p', 'l', 'a', 'i', 'n'}, ImageContainer::Unknown},
                 {{}, ImageContainer::Unknown}};
    for (const auto& h : heads) EXPECT_EQ(psrun::containerOfHead(h.head.data(), h.head.size()), h.kind);
}

TEST(ImageHead, OrientationTagInJpegAndTiff) {
    for (const bool bigEndian : {false, true})
        for (unsigned value = 1; value <= 8; ++value) {
            SCOPED_TRACE(std::to_string(value) + (bigEndian ? " big-endian" : " little-endian"));
            const Bytes tiff = tiffBlock(bigEndian, 0x0112, 3, value);
            EXPECT_EQ(psrun::exifOrientation(tiff.data(), tiff.size()), int(value));
            const Bytes jpeg = jpegWithExif(tiff);
            EXPECT_EQ(psrun::exifOrientation(jpeg.data(), jpeg.size()), int(value));
        }
    const Bytes jpeg6 = jpegWithExif(tiffBlock(false, 0x0112, 3, 6));
    const struct {
        const char* what;
        Bytes bytes;
    } none[] = {
        {"no Exif segment", jpegWithExif({})},
        {"another tag", jpegWithExif(tiffBlock(false, 0x0110, 3, 6))},
        {"value outside 1..8", jpegWithExif(tiffBlock(false, 0x0112, 3, 9))},
        {"not a number", jpegWithExif(tiffBlock(false, 0x0112, 2, 6))},
        {"cut inside the directory", Bytes(jpeg6.begin(), jpeg6.begin() + 44)},
        {"plain text", {'h', 'e', 'l', 'l', 'o'}},
    };
    for (const auto& n : none) EXPECT_EQ(psrun::exifOrientation(n.bytes.data(), n.bytes.size()), 1) << n.what;
}

TEST(ImageHead, OrientedPictureStandsUpright) {
    // 3 x 2 stored; where the stored top-left and top-right pixels are seen
    const int w = 3, h = 2;
    pshost::PlanarImage stored(w, h, 2, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) stored.setSample(x, y, 0, 10 * y + x), stored.setSample(x, y, 1, 200);
    struct Spot {
        int x, y;
    };
    const struct {
        int orientation;
        Spot topLeft, topRight;  // of the stored picture, as seen
    } cases[] = {
        {1, {0, 0}, {2, 0}}, {2, {2, 0}, {0, 0}}, {3, {2, 1}, {0, 1}}, {4, {0, 1}, {2, 1}},
        {5, {0, 0}, {0, 2}}, {6, {1, 0}, {1, 2}}, {7, {1, 2}, {1, 0}}, {8, {0, 2}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const pshost::PlanarImage seen = psrun::orientedImage(stored, c.orientation);
        const bool swapped = c.orientation >= 5;
        ASSERT_EQ(seen.width(), swapped ? h : w);
        ASSERT_EQ(seen.height(), swapped ? w : h);
        EXPECT_EQ(seen.sample(c.topLeft.x, c.topLeft.y, 0), 0u);
        EXPECT_EQ(seen.sample(c.topRight.x, c.topRight.y, 0), 2u);
        EXPECT_EQ(seen.sample(c.topLeft.x, c.topLeft.y, 1), 200u) << "every plane turns alike";
    }
}

// A sequential or progressive JPEG start of width x height, 4:2:0, followed by
// `dataBytes` of compressed data.
Bytes jpegFrame(int sof, unsigned width, unsigned height, std::size_t dataBytes) {
    Bytes j;
    append(j, {0xFF, 0xD8, 0xFF, sof});
    appendBig16(j, 17);
    append(j, {8});
    appendBig16(j, height);
    appendBig16(j, width);
    append(j, {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    append(j, {0xFF, 0xDA, 0, 12, 3, 1, 0, 2, 0x11, 3, 0x11, 0, 63, 0});
    j.resize(j.size() + dataBytes, 0x55);
    append(j, {0xFF, 0xD9});
    return j;
}

Bytes bmp(std::int32_t width, std::int32_t height, unsigned bits, unsigned compression, std::size_t pixelBytes) {
    Bytes b;
    append(b, {'B', 'M'});
    appendLittle32(b, static_cast<std::uint32_t>(54 + pixelBytes));
    appendLittle32(b, 0);
    appendLittle32(b, 54);
    appendLittle32(b, 40);
    appendLittle32(b, static_cast<std::uint32_t>(width));
    appendLittle32(b, static_cast<std::uint32_t>(height));
    append(b, {1, 0, int(bits), 0});
    appendLittle32(b, compression);
    b.resize(54 + pixelBytes, 0);
    return b;
}

TEST(ImageHead, DataFarTooShortForThePictureIsDamage) {
    // 30000 x 30000 at 4:2:0 is 21 093 750 blocks: 5.3 MB at least sequential,
    // 2.6 MB progressive.
    const struct {
        const char* what;
        Bytes file;
        bool damaged;
    } cases[] = {
        {"sequential JPEG claiming 30000 x 30000 with 2 kB", jpegFrame(0xC0, 30000, 30000, 2000), true},
        {"progressive JPEG claiming 30000 x 30000 with 2 kB", jpegFrame(0xC2, 30000, 30000, 2000), true},
        {"sequential 64 x 64 (96 blocks) with 24 bytes", jpegFrame(0xC0, 64, 64, 22), false},
        {"sequential 64 x 64 with 10 bytes", jpegFrame(0xC0, 64, 64, 8), true},
        {"progressive 64 x 64 with 12 bytes", jpegFrame(0xC2, 64, 64, 10), false},
        {"arithmetic coding is not judged", jpegFrame(0xC9, 30000, 30000, 10), false},
        {"BMP with every row", bmp(7, 5, 24, 0, 24 * 5), false},
        {"bottom-up BMP one row short", bmp(7, 5, 24, 0, 24 * 4), true},
        {"top-down BMP claiming 30000 x 30000", bmp(30000, -30000, 24, 0, 100), true},
        {"run-length BMP is not judged", bmp(30000, 30000, 8, 1, 100), false},
        {"uncompressed TIFF with every row", tiffFile(30, 20, 1, 600, 800), false},
        {"uncompressed TIFF claiming 30000 x 30000", tiffFile(30000, 30000, 1, 900000000u, 400), true},
        {"compressed TIFF whose strip lies inside", tiffFile(3000, 2000, 5, 100, 300), false},
        {"compressed TIFF whose strip runs past the end", tiffFile(30000, 30000, 5, 5000, 400), true},
        {"PNG is left to its decoder", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}, false},
    };
    for (const auto& c : cases) {
        const std::string shortfall = psrun::dataShortfall(c.file.data(), c.file.size(), c.file.size());
        EXPECT_EQ(!shortfall.empty(), c.damaged) << c.what << ": " << shortfall;
    }
    const Bytes claim = jpegFrame(0xC0, 30000, 30000, 2000);
    EXPECT_EQ(psrun::dataShortfall(claim.data(), claim.size(), claim.size()),
              "its data ends long before the 30000 x 30000 picture it describes is complete");
}

}  // namespace
