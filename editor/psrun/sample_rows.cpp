/*
 * Converts pixels between the row layouts that file decoders and encoders use and the image a
 * filter module is offered. Each conversion passes through four 16-bit file values (red, green,
 * blue, alpha, each 0..65535). filePixel reads any layout into them. unpackRow scales them to the
 * image's 8-bit or 16-bit protocol range and writes the colour and alpha planes. packRow does the
 * reverse and lays the picture over white when the target layout has no alpha. planeIsFull and
 * withoutLastPlane let a caller find a wholly opaque last plane and strip it.
 */
#include "sample_rows.h"

#include <cstring>

namespace psrun {
namespace {

// The weights are 0.299, 0.587 and 0.114 in thousandths, rounded. They sum to 1000, so equal r, g
// and b return that same value, and 1000 × 65535 still fits in 32 bits.
std::uint32_t luminance(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (299 * r + 587 * g + 114 * b + 500) / 1000;
}
// memcpy reads the two bytes in the machine's byte order with no alignment demand, because a row
// can hold a 16-bit sample at any byte offset.
std::uint16_t load16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
void store16(std::uint8_t* p, std::uint32_t v) {
    const auto s = static_cast<std::uint16_t>(v);
    std::memcpy(p, &s, 2);
}

}  // namespace

int bytesPerPixel(RowLayout layout) {
    switch (layout) {
    case RowLayout::Gray8: return 1;
    case RowLayout::Gray16: return 2;
    case RowLayout::Bgr24: return 3;
    case RowLayout::Rgb24: return 3;
    case RowLayout::Bgr32: return 4;
    case RowLayout::Bgra32: return 4;
    case RowLayout::Rgba32: return 4;
    case RowLayout::Rgb48: return 6;
    case RowLayout::Rgba64: return 8;
    }
    return 0;
}

bool hasAlpha(RowLayout layout) {
    return layout == RowLayout::Bgra32 || layout == RowLayout::Rgba32 || layout == RowLayout::Rgba64;
}

bool isSixteenBit(RowLayout layout) {
    return layout == RowLayout::Gray16 || layout == RowLayout::Rgb48 || layout == RowLayout::Rgba64;
}

// One pixel of a row as 16-bit file values red, green, blue, alpha.
void filePixel(const std::uint8_t* p, RowLayout layout, std::uint32_t rgba[4]) {
    // Multiplying by 257 maps 0..255 exactly onto 0..65535 (255 × 257 = 65535), so 128 becomes
    // 32896.
    auto wide = [](std::uint8_t v) { return std::uint32_t{v} * 257u; };
    switch (layout) {
    case RowLayout::Gray8: rgba[0] = rgba[1] = rgba[2] = wide(p[0]), rgba[3] = 65535; break;
    case RowLayout::Gray16: rgba[0] = rgba[1] = rgba[2] = load16(p), rgba[3] = 65535; break;
    case RowLayout::Bgr24: rgba[0] = wide(p[2]), rgba[1] = wide(p[1]), rgba[2] = wide(p[0]), rgba[3] = 65535; break;
    case RowLayout::Rgb24: rgba[0] = wide(p[0]), rgba[1] = wide(p[1]), rgba[2] = wide(p[2]), rgba[3] = 65535; break;
    case RowLayout::Bgr32: rgba[0] = wide(p[2]), rgba[1] = wide(p[1]), rgba[2] = wide(p[0]), rgba[3] = 65535; break;
    case RowLayout::Bgra32: rgba[0] = wide(p[2]), rgba[1] = wide(p[1]), rgba[2] = wide(p[0]), rgba[3] = wide(p[3]); break;
    case RowLayout::Rgba32:
        for (int c = 0; c < 4; ++c) rgba[c] = wide(p[c]);
        break;
    case RowLayout::Rgb48:
        for (int c = 0; c < 3; ++c) rgba[c] = load16(p + 2 * c);
        rgba[3] = 65535;
        break;
    case RowLayout::Rgba64:
        for (int c = 0; c < 4; ++c) rgba[c] = load16(p + 2 * c);
        break;
    }
}

void unpackRow(const std::uint8_t* row, RowLayout layout, int width, pshost::PlanarImage& image, int y, bool gray,
               bool alpha) {
    // The image's sample width, not the row layout, picks the target range. 16-bit images get
    // protocol values 0..32768, and 8-bit images get values rounded back to 0..255.
    const bool image16 = image.sampleBytes() == 2;
    const int step = bytesPerPixel(layout);
    for (int x = 0; x < width; ++x) {
        std::uint32_t rgba[4];
        filePixel(row + x * step, layout, rgba);
        // A file byte of 128 arrives as 32896, and (32896 × 255 + 32767) / 65535 = 128, so 8-bit
        // files round-trip unchanged.
        for (std::uint32_t& v : rgba) v = image16 ? toProtocol16(v) : (v * 255u + 32767u) / 65535u;
        int plane = 0;
        // Gray images get a single plane, the luminance of the already scaled samples. plane then
        // indexes alpha: 1 for gray, 3 for colour.
        if (gray) {
            image.setSample(x, y, plane++, luminance(rgba[0], rgba[1], rgba[2]));
        } else {
            for (int c = 0; c < 3; ++c) image.setSample(x, y, plane++, rgba[c]);
        }
        if (alpha) image.setSample(x, y, plane, rgba[3]);
    }
}

void packRow(const pshost::PlanarImage& image, int y, bool gray, bool alpha, RowLayout layout, std::uint8_t* row) {
    const bool image16 = image.sampleBytes() == 2;
    const int width = image.width();
    for (int x = 0; x < width; ++x) {
        // samples as 16-bit file values
        std::uint32_t rgba[4];
        auto fileValue = [&](int plane) {
            const std::uint32_t v = image.sample(x, y, plane);
            return image16 ? toFile16(v) : v * 257u;
        };
        if (gray) {
            rgba[0] = rgba[1] = rgba[2] = fileValue(0);
        } else {
            for (int c = 0; c < 3; ++c) rgba[c] = fileValue(c);
        }
        rgba[3] = alpha ? fileValue(gray ? 1 : 3) : 65535u;
        // Example for the blend: alpha 32768 over black gives (0 + 65535 × 32767 + 32767) / 65535
        // = 32767, a mid gray. Each sum is at most 65535 × 65535 + 32767, which still fits in 32
        // bits.
        if (!hasAlpha(layout)) {
            // a format without transparency shows the picture laid over white
            for (int c = 0; c < 3; ++c) rgba[c] = (rgba[c] * rgba[3] + 65535u * (65535u - rgba[3]) + 32767u) / 65535u;
        }
        // Rounds 16 bits to 8: (v + 128) / 257 maps 65535 to 255 and 32896 to 128.
        auto eight = [](std::uint32_t v) { return static_cast<std::uint8_t>((v + 128u) / 257u); };
        std::uint8_t* p = row + x * bytesPerPixel(layout);
        switch (layout) {
        // A gray layout given a colour image uses unpackRow's luminance weights; a gray image's
        // plane is already luminance.
        case RowLayout::Gray8: p[0] = eight(gray ? rgba[0] : (299 * rgba[0] + 587 * rgba[1] + 114 * rgba[2] + 500) / 1000); break;
        case RowLayout::Gray16: store16(p, gray ? rgba[0] : (299 * rgba[0] + 587 * rgba[1] + 114 * rgba[2] + 500) / 1000); break;
        case RowLayout::Bgr24: p[0] = eight(rgba[2]), p[1] = eight(rgba[1]), p[2] = eight(rgba[0]); break;
        case RowLayout::Rgb24: p[0] = eight(rgba[0]), p[1] = eight(rgba[1]), p[2] = eight(rgba[2]); break;
        case RowLayout::Bgr32:
            p[0] = eight(rgba[2]), p[1] = eight(rgba[1]), p[2] = eight(rgba[0]), p[3] = 255;
            break;
        case RowLayout::Bgra32:
            p[0] = eight(rgba[2]), p[1] = eight(rgba[1]), p[2] = eight(rgba[0]), p[3] = eight(rgba[3]);
            break;
        case RowLayout::Rgba32:
            for (int c = 0; c < 4; ++c) p[c] = eight(rgba[c]);
            break;
        case RowLayout::Rgb48:
            for (int c = 0; c < 3; ++c) store16(p + 2 * c, rgba[c]);
            break;
        case RowLayout::Rgba64:
            for (int c = 0; c < 4; ++c) store16(p + 2 * c, rgba[c]);
            break;
        }
    }
}

bool planeIsFull(const pshost::PlanarImage& image, int plane) {
    // Full is 32768 for 16-bit protocol samples and 255 for 8-bit ones. A value above full also
    // counts as opaque, and the first sample below full ends the scan.
    const std::uint32_t full = image.sampleBytes() == 2 ? 32768u : 255u;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.sample(x, y, plane) < full) return false;
    return true;
}

pshost::PlanarImage withoutLastPlane(const pshost::PlanarImage& image) {
    pshost::PlanarImage fewer(image.width(), image.height(), image.channels() - 1, image.sampleBytes());
    const std::size_t keep = static_cast<std::size_t>(fewer.channels()) * image.sampleBytes();
    const std::size_t step = keep + image.sampleBytes();
    const std::size_t pixels = static_cast<std::size_t>(image.width()) * image.height();
    // The data is stored pixel by pixel, so each pixel's first keep bytes are copied and its last
    // sample is skipped. For four 2-byte channels, keep is 6 and step is 8, so the bytes at
    // 8i..8i+5 go to 6i.
    for (std::size_t i = 0; i < pixels; ++i) std::memcpy(fewer.data() + i * keep, image.data() + i * step, keep);
    return fewer;
}

}  // namespace psrun
