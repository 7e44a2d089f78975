// The first directory of a TIFF structure (a TIFF file, or the block inside
// a JPEG's Exif segment), read with the block's own byte order. Every read
// stays inside the block: what lies beyond it reads as absent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace psrun {

class TiffDirectory {
public:
    TiffDirectory(const std::uint8_t* data, std::size_t size);

    // The block starts with a TIFF header and its first directory is there.
    bool valid() const { return entries_ != 0; }

    // The values of `tag` when it holds SHORTs or LONGs, every one of them
    // inside the block; empty otherwise.
    std::vector<std::uint32_t> values(std::uint16_t tag) const;
    // Its first value, or `fallback`.
    std::uint32_t value(std::uint16_t tag, std::uint32_t fallback) const;

private:
    std::uint16_t u16(std::size_t at) const;
    std::uint32_t u32(std::size_t at) const;

    const std::uint8_t* data_;
    std::size_t size_;
    bool bigEndian_ = false;
    std::size_t directory_ = 0;
    std::uint32_t entries_ = 0;  // those wholly inside the block
};

}  // namespace psrun
