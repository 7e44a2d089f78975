/*
 * Reads entries from the first directory of a TIFF block. The constructor checks the byte-order
 * mark, takes the directory offset and counts the twelve-byte entries that fit in the block;
 * values() scans those entries for a tag, value() takes the first result, and u16 and u32 read in
 * the block's own order.
 */
#include "tiff_directory.h"

#include <cstring>

namespace psrun {

TiffDirectory::TiffDirectory(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {
    if (size < 8) return;
    bigEndian_ = std::memcmp(data, "MM\0*", 4) == 0;
    if (!bigEndian_ && std::memcmp(data, "II*\0", 4) != 0) return;
    const std::uint32_t directory = u32(4);
    if (directory > size || size - directory < 2) return;
    directory_ = directory;
    const std::size_t fit = (size - directory - 2) / 12;
    // A directory claiming 20 entries with room for 5 reads as 5; one claiming none leaves the
    // directory invalid.
    entries_ = static_cast<std::uint32_t>(u16(directory) < fit ? u16(directory) : fit);
}

std::uint16_t TiffDirectory::u16(std::size_t at) const {
    return bigEndian_ ? static_cast<std::uint16_t>(data_[at] << 8 | data_[at + 1])
                      : static_cast<std::uint16_t>(data_[at + 1] << 8 | data_[at]);
}

std::uint32_t TiffDirectory::u32(std::size_t at) const {
    const std::uint32_t high = u16(at + (bigEndian_ ? 0 : 2)), low = u16(at + (bigEndian_ ? 2 : 0));
    return high << 16 | low;
}

std::vector<std::uint32_t> TiffDirectory::values(std::uint16_t tag) const {
    for (std::uint32_t i = 0; i < entries_; ++i) {
        const std::size_t at = directory_ + 2 + static_cast<std::size_t>(i) * 12;
        if (u16(at) != tag) continue;
        const std::uint16_t type = u16(at + 2);
        if (type != 3 && type != 4) return {};  // SHORT, LONG
        const std::size_t width = type == 3 ? 2 : 4;
        const std::uint32_t count = u32(at + 4);
        // values of four bytes or less lie in the entry itself
        const std::size_t start = count * width <= 4 ? at + 8 : u32(at + 8);
        // A zero count, or values running past the block, answers empty, as for any type but SHORT
        // and LONG.
        if (count == 0 || start > size_ || (size_ - start) / width < count) return {};
        std::vector<std::uint32_t> out(count);
        for (std::uint32_t k = 0; k < count; ++k) out[k] = type == 3 ? u16(start + k * 2) : u32(start + k * 4);
        return out;
    }
    return {};
}

std::uint32_t TiffDirectory::value(std::uint16_t tag, std::uint32_t fallback) const {
    const std::vector<std::uint32_t> all = values(tag);
    return all.empty() ? fallback : all.front();
}

}  // namespace psrun
