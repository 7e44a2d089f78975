/*
 * Judges, from a file's first bytes and its total size, whether the data can hold the picture its
 * header describes; each check answers an empty string when it finds enough data or cannot tell.
 * dataShortfall picks the check by signature. The JPEG check walks marker segments to the first
 * scan, keeping the last frame header's block count and bit cost per block; the BMP check weighs
 * the rows against what follows the pixel offset; the TIFF check reads its first directory through
 * TiffDirectory.
 */
#include "data_shortfall.h"

#include "tiff_directory.h"

#include <algorithm>
#include <cstring>

namespace psrun {
namespace {

std::uint32_t bigEndian16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] << 8 | p[1]); }
std::uint32_t littleEndian16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[1] << 8 | p[0]); }
std::uint32_t littleEndian32(const std::uint8_t* p) { return littleEndian16(p + 2) << 16 | littleEndian16(p); }

std::string sizeText(std::uint64_t width, std::uint64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// Division rounding up: ceilDiv(1001, 8) is 126, the blocks needed to cover 1001 samples.
std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

struct JpegFrame {
    std::uint32_t width = 0, height = 0;
    int bitsPerBlock = 0;  // 0: a coding not judged
    std::uint64_t blocks = 0;
};

// The frame header's blocks, all components together.
JpegFrame readFrame(std::uint8_t marker, const std::uint8_t* segment, std::size_t length) {
    JpegFrame f;
    if (length < 8) return f;
    f.height = bigEndian16(segment + 3);
    f.width = bigEndian16(segment + 5);
    const int components = segment[7];
    // Every component's three-byte entry must lie in the segment; a frame without components is
    // not judged.
    if (length < 8u + 3u * components || components == 0) return f;
    int hMax = 1, vMax = 1;
    for (int c = 0; c < components; ++c) {
        hMax = std::max(hMax, segment[8 + 3 * c + 1] >> 4);
        vMax = std::max(vMax, segment[8 + 3 * c + 1] & 15);
    }
    for (int c = 0; c < components; ++c) {
        const int h = std::max(1, segment[8 + 3 * c + 1] >> 4), v = std::max(1, segment[8 + 3 * c + 1] & 15);
        // Each component covers the frame scaled by its sampling factors against the largest, in
        // whole 8 x 8 blocks: a 1024 x 768 frame with factors 2x2, 1x1, 1x1 has 12288 + 3072 +
        // 3072 = 18432 blocks, needing 36864 bits (4608 bytes) when sequential.
        f.blocks += ceilDiv(ceilDiv(std::uint64_t{f.width} * h, hMax), 8) *
                    ceilDiv(ceilDiv(std::uint64_t{f.height} * v, vMax), 8);
    }
    // Huffman coding: sequential (0, 1) or progressive (2). Lossless and
    // arithmetic coding can spend less than a bit on a block.
    f.bitsPerBlock = marker == 0xC0 || marker == 0xC1 ? 2 : marker == 0xC2 ? 1 : 0;
    return f;
}

std::string jpegShortfall(const std::uint8_t* head, std::size_t size, std::uint64_t fileSize) {
    JpegFrame frame;
    std::size_t at = 2;
    // Segments are walked while each starts with 0xFF and its length bytes lie in the head;
    // anything else ends the walk unjudged.
    while (at + 4 <= size && head[at] == 0xFF) {
        const std::uint8_t marker = head[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const std::size_t length = bigEndian16(head + at + 2);
        if (length < 2) return "";
        // The frame-header markers, without the three codes in that range that are not frame
        // headers; a later frame header replaces an earlier one.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (at + 2 + length > size) return "";
            frame = readFrame(marker, head + at + 2, length);
        } else if (marker == 0xDA) {
            // A scan before any judged frame header, or with a zero height, is not judged.
            if (frame.bitsPerBlock == 0 || frame.height == 0) return "";
            const std::uint64_t dataStart = at + 2 + length;
            const std::uint64_t dataBytes = fileSize > dataStart ? fileSize - dataStart : 0;
            // Only the first scan is weighed: every byte from the end of its header to the end of
            // the file counts as its data.
            if (dataBytes * 8 >= frame.blocks * static_cast<std::uint64_t>(frame.bitsPerBlock)) return "";
            return "its data ends long before the " + sizeText(frame.width, frame.height) +
                   " picture it describes is complete";
        }
        at += 2 + length;
    }
    return "";
}

std::string bmpShortfall(const std::uint8_t* head, std::size_t size, std::uint64_t fileSize) {
    if (size < 34) return "";
    const std::uint32_t pixelsAt = littleEndian32(head + 10);
    const std::uint32_t headerSize = littleEndian32(head + 14);
    if (headerSize < 40) return "";  // the old core header: not judged
    const auto width = static_cast<std::int32_t>(littleEndian32(head + 18));
    const auto height = static_cast<std::int32_t>(littleEndian32(head + 22));
    const std::uint32_t bits = littleEndian16(head + 28);
    const std::uint32_t compression = littleEndian32(head + 30);
    if (compression != 0 && compression != 3) return "";  // run-length and embedded formats: not judged
    if (width <= 0 || height == 0 || bits == 0 || height == INT32_MIN) return "";
    // A negative height marks rows stored top-down; the row count is the same either way.
    const std::uint64_t rows = height < 0 ? static_cast<std::uint64_t>(-std::int64_t{height}) : height;
    // Rows are padded to whole four-byte words: 3 pixels of 24 bits take (72 + 31) / 32 * 4 = 12
    // bytes.
    const std::uint64_t stride = (std::uint64_t{static_cast<std::uint32_t>(width)} * bits + 31) / 32 * 4;
    // Enough when the pixel offset lies within the file and all the rows fit after it.
    if (fileSize >= pixelsAt && fileSize - pixelsAt >= stride * rows) return "";
    return "it ends before the rows of the " + sizeText(static_cast<std::uint32_t>(width), rows) +
           " picture it describes";
}

std::string tiffShortfall(const std::uint8_t* head, std::size_t size, std::uint64_t fileSize) {
    const TiffDirectory d(head, size);
    const std::uint32_t width = d.value(256, 0), height = d.value(257, 0);
    if (width == 0 || height == 0) return "";
    if (d.value(259, 1) == 1) {  // uncompressed
        // Only the first bits and samples values count: 100 x 50 with 8 bits and 3 samples needs
        // 300 bytes a row, 15000 in all, set against the whole file size.
        const std::uint64_t rowBytes = (std::uint64_t{width} * d.value(258, 1) * d.value(277, 1) + 7) / 8;
        if (fileSize < rowBytes * height)
            return "it ends before the rows of the " + sizeText(width, height) + " picture it describes";
    }
    // Strips or tiles, compressed or not, lie inside the file.
    const bool tiled = !d.values(324).empty();
    const std::vector<std::uint32_t> offsets = d.values(tiled ? 324 : 273);
    const std::vector<std::uint32_t> counts = d.values(tiled ? 325 : 279);
    // Offsets and counts that do not pair up are not judged.
    if (offsets.size() != counts.size()) return "";
    for (std::size_t i = 0; i < offsets.size(); ++i)
        if (std::uint64_t{offsets[i]} + counts[i] > fileSize)
            return "its data ends before the " + sizeText(width, height) + " picture it describes is complete";
    return "";
}

}  // namespace

std::string dataShortfall(const std::uint8_t* head, std::size_t size, std::uint64_t fileSize) {
    if (size >= 3 && head[0] == 0xFF && head[1] == 0xD8) return jpegShortfall(head, size, fileSize);
    if (size >= 2 && head[0] == 'B' && head[1] == 'M') return bmpShortfall(head, size, fileSize);
    if (TiffDirectory(head, size).valid()) return tiffShortfall(head, size, fileSize);
    return "";
}

}  // namespace psrun
