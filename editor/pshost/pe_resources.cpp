/*
 * Parses a PE image held in memory down to its resource list. ImageParser reads the headers and
 * section table, maps the resource directory's address to a file offset, then walks the type, name
 * and language levels, turning each data entry into a span of the image. Every read goes through
 * ByteReader's bounds check, so a malformed field ends that branch with a message instead of
 * reading outside. Only the first message is kept, and resources read on other branches stay in
 * the result.
 */
#include "pe_resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

namespace pe {
namespace {

// Every multi-byte field of a PE image is little-endian. Reads past the end
// answer false instead of a value, so a truncated image never reads outside.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool has(std::uint64_t offset, std::uint64_t length) const {
        // Checking offset <= size first and then length <= size - offset means a huge offset plus
        // length cannot wrap around; offset == size with length 0 passes.
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    bool u16(std::uint64_t offset, std::uint16_t& value) const {
        if (!has(offset, 2)) return false;
        value = static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
        return true;
    }
    bool u32(std::uint64_t offset, std::uint32_t& value) const {
        if (!has(offset, 4)) return false;
        value = static_cast<std::uint32_t>(bytes_[offset]) | (static_cast<std::uint32_t>(bytes_[offset + 1]) << 8) |
                (static_cast<std::uint32_t>(bytes_[offset + 2]) << 16) |
                (static_cast<std::uint32_t>(bytes_[offset + 3]) << 24);
        return true;
    }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::span<const std::uint8_t> bytes_;
};

struct Section {
    std::uint32_t virtualAddress = 0;
    std::uint32_t virtualSize = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawOffset = 0;
};

constexpr std::uint32_t kHighBit = 0x80000000u;
constexpr std::uint32_t kResourceDirectoryIndex = 2;
constexpr std::uint64_t kDirectoryHeaderSize = 16;
constexpr std::uint64_t kDirectoryEntrySize = 8;
constexpr std::uint64_t kDataEntrySize = 16;

class ImageParser {
public:
    explicit ImageParser(std::span<const std::uint8_t> image) : reader_(image) {}

    ResourceDirectory run() {
        std::uint32_t resourceRva = 0;
        // A zero resource address, or a data directory too short to hold the resource entry, ends
        // the run with no resources and no error.
        if (readHeaders(resourceRva) && resourceRva != 0) {
            // Length 0 only checks that the directory's start lies inside some section's raw data.
            if (!mapRva(resourceRva, 0, resourceBase_)) {
                fail("the resource directory lies outside every section");
            } else {
                walkTypes();
            }
        }
        return std::move(result_);
    }

private:
    void fail(const std::string& message) {
        // Later failures are dropped, so the message names the first fault met.
        if (result_.error.empty()) result_.error = message;
    }

    bool readHeaders(std::uint32_t& resourceRva) {
        std::uint16_t magic = 0;
        if (!reader_.u16(0, magic) || magic != 0x5A4D) {
            fail("not a PE image: no MZ header");
            return false;
        }
        std::uint32_t peOffset = 0;
        std::uint32_t signature = 0;
        // The signature's position is read at offset 0x3C, and the file header follows right after
        // its four bytes.
        if (!reader_.u32(0x3C, peOffset) || !reader_.u32(peOffset, signature) || signature != 0x00004550) {
            fail("not a PE image: no PE signature");
            return false;
        }
        const std::uint64_t coff = std::uint64_t{peOffset} + 4;
        std::uint16_t sectionCount = 0;
        std::uint16_t optionalSize = 0;
        if (!reader_.u16(coff, result_.machine) || !reader_.u16(coff + 2, sectionCount) ||
            !reader_.u16(coff + 16, optionalSize)) {
            fail("truncated file header");
            return false;
        }
        const std::uint64_t optional = coff + 20;
        std::uint16_t optionalMagic = 0;
        if (!reader_.u16(optional, optionalMagic)) {
            fail("truncated optional header");
            return false;
        }
        std::uint64_t countOffset = 0;
        // The two accepted optional header kinds put the data directory count 92 and 108 bytes
        // into the optional header; any other kind is refused.
        if (optionalMagic == 0x10B) {
            countOffset = 92;
        } else if (optionalMagic == 0x20B) {
            countOffset = 108;
        } else {
            fail("unknown optional header kind");
            return false;
        }
        std::uint32_t directoryCount = 0;
        // The count must lie inside the optional header size that the file header declares, not
        // just inside the file.
        if (countOffset + 4 > optionalSize || !reader_.u32(optional + countOffset, directoryCount)) {
            fail("truncated optional header");
            return false;
        }
        // Directory entries are 8 bytes each and follow the count, so index 2 puts the resource
        // entry at countOffset + 4 + 16.
        const std::uint64_t resourceEntry = optional + countOffset + 4 + 8 * kResourceDirectoryIndex;
        if (directoryCount <= kResourceDirectoryIndex || resourceEntry + 8 > optional + optionalSize) {
            return false;  // a module without resources is not malformed
        }
        if (!reader_.u32(resourceEntry, resourceRva)) {
            fail("truncated data directory");
            return false;
        }
        // The section table starts right after the optional header's declared size, 40 bytes per
        // section, with virtual size, virtual address, raw size and raw offset at bytes 8, 12, 16
        // and 20.
        const std::uint64_t sectionTable = optional + optionalSize;
        for (std::uint16_t i = 0; i < sectionCount; ++i) {
            const std::uint64_t at = sectionTable + 40ull * i;
            Section s;
            if (!reader_.u32(at + 8, s.virtualSize) || !reader_.u32(at + 12, s.virtualAddress) ||
                !reader_.u32(at + 16, s.rawSize) || !reader_.u32(at + 20, s.rawOffset)) {
                fail("truncated section table");
                return false;
            }
            sections_.push_back(s);
        }
        return true;
    }

    // File offset of `length` bytes at `rva`, all inside one section's raw data.
    bool mapRva(std::uint32_t rva, std::uint64_t length, std::uint64_t& offset) const {
        for (const Section& s : sections_) {
            // Only bytes present in the file count: a virtual size of 0 falls back to the raw
            // size, otherwise the smaller one is used. For a section at 0x1000 with virtual size
            // 0x300, raw size 0x400 and raw offset 0x600, rva 0x1100 with length 0x100 gives
            // extent 0x300, into 0x100 and offset 0x700.
            const std::uint64_t extent = s.virtualSize != 0 ? std::min(s.virtualSize, s.rawSize) : s.rawSize;
            if (rva < s.virtualAddress) continue;
            const std::uint64_t into = std::uint64_t{rva} - s.virtualAddress;
            if (into >= extent || length > extent - into) continue;
            offset = std::uint64_t{s.rawOffset} + into;
            // The first section holding the range decides; a raw offset past the file's end gives
            // false without trying later sections.
            return reader_.has(offset, length);
        }
        return false;
    }

    // Directory offsets count from the start of the resource directory.
    bool directoryOffset(std::uint32_t relative, std::uint64_t length, std::uint64_t& offset) const {
        offset = resourceBase_ + relative;
        return reader_.has(offset, length);
    }

    struct Entry {
        ResourceKey key;
        std::uint32_t target = 0;  // high bit set: a subdirectory
    };

    // The entries of the directory at `relative`, or nothing (and an error)
    // when it is out of bounds or already seen: a directory that contains
    // itself would otherwise never end.
    std::vector<Entry> readDirectory(std::uint32_t relative) {
        std::vector<Entry> entries;
        // visited_ lasts for the whole walk, so a directory offset reached a second time, by any
        // path, gives this error and no entries.
        if (!visited_.insert(relative).second) {
            fail("a resource directory refers back to itself");
            return entries;
        }
        std::uint64_t at = 0;
        std::uint16_t named = 0;
        std::uint16_t numbered = 0;
        // The 16-byte header ends with the 16-bit counts of named and numbered entries, and the
        // 8-byte entries follow it.
        if (!directoryOffset(relative, kDirectoryHeaderSize, at) || !reader_.u16(at + 12, named) ||
            !reader_.u16(at + 14, numbered)) {
            fail("a resource directory lies outside the image");
            return entries;
        }
        const std::uint32_t count = std::uint32_t{named} + numbered;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t entryAt = at + kDirectoryHeaderSize + kDirectoryEntrySize * i;
            std::uint32_t nameField = 0;
            Entry entry;
            if (!reader_.u32(entryAt, nameField) || !reader_.u32(entryAt + 4, entry.target)) {
                fail("a resource directory entry lies outside the image");
                // Breaking keeps the entries read before the bad one, so the walk still goes
                // through them.
                break;
            }
            // With the high bit set, the low 31 bits are the name's offset from the resource
            // directory start; otherwise the low 16 bits are the id.
            if (nameField & kHighBit) {
                if (!readName(nameField & ~kHighBit, entry.key)) {
                    fail("a resource name lies outside the image");
                    break;
                }
            } else {
                entry.key = ResourceKey::number(static_cast<std::uint16_t>(nameField));
            }
            entries.push_back(std::move(entry));
        }
        return entries;
    }

    bool readName(std::uint32_t relative, ResourceKey& key) const {
        std::uint64_t at = 0;
        std::uint16_t length = 0;
        // The name is a 16-bit length followed by that many 16-bit units. The whole string is
        // bounds-checked first, so the unchecked reads in the loop cannot fail.
        if (!directoryOffset(relative, 2, at) || !reader_.u16(at, length) || !reader_.has(at + 2, 2ull * length)) {
            return false;
        }
        std::u16string name;
        name.reserve(length);
        for (std::uint16_t i = 0; i < length; ++i) {
            std::uint16_t unit = 0;
            reader_.u16(at + 2 + 2ull * i, unit);
            name.push_back(static_cast<char16_t>(unit));
        }
        key = ResourceKey::named(std::move(name));
        return true;
    }

    void walkTypes() {
        for (const Entry& type : readDirectory(0)) {
            // Type and name entries must point at subdirectories, and language entries at data
            // entries. A wrong one is reported and skipped while its siblings are still walked.
            if (!(type.target & kHighBit)) {
                fail("a resource type points at data instead of a directory");
                continue;
            }
            for (const Entry& name : readDirectory(type.target & ~kHighBit)) {
                if (!(name.target & kHighBit)) {
                    fail("a resource name points at data instead of a directory");
                    continue;
                }
                for (const Entry& language : readDirectory(name.target & ~kHighBit)) {
                    if (language.target & kHighBit) {
                        fail("a resource language points at a directory instead of data");
                        continue;
                    }
                    addResource(type.key, name.key, language, language.target);
                }
            }
        }
    }

    void addResource(const ResourceKey& type, const ResourceKey& name, const Entry& language,
                     std::uint32_t dataEntry) {
        std::uint64_t at = 0;
        std::uint32_t rva = 0;
        std::uint32_t size = 0;
        // The data entry's own offset counts from the resource directory, but the rva inside it is
        // mapped through the sections, with its size checked against the section's extent.
        if (!directoryOffset(dataEntry, kDataEntrySize, at) || !reader_.u32(at, rva) || !reader_.u32(at + 4, size)) {
            fail("a resource data entry lies outside the image");
            return;
        }
        std::uint64_t offset = 0;
        if (!mapRva(rva, size, offset)) {
            fail("resource data lies outside the image");
            return;
        }
        Resource resource;
        resource.type = type;
        resource.name = name;
        resource.language = language.key.isName ? 0 : language.key.id;
        // The span points into the caller's image, so that image must outlive the result.
        resource.data = reader_.bytes().subspan(offset, size);
        result_.resources.push_back(std::move(resource));
    }

    ByteReader reader_;
    std::vector<Section> sections_;
    std::uint64_t resourceBase_ = 0;
    std::set<std::uint32_t> visited_;
    ResourceDirectory result_;
};

}  // namespace

ResourceDirectory readResources(std::span<const std::uint8_t> image) {
    return ImageParser(image).run();
}

std::vector<Resource> resourcesOfType(const ResourceDirectory& directory, const ResourceKey& type) {
    std::vector<Resource> found;
    // Whole keys are compared: a name never equals a number, and names must match unit for unit,
    // so case matters.
    std::copy_if(directory.resources.begin(), directory.resources.end(), std::back_inserter(found),
                 [&](const Resource& r) { return r.type == type; });
    return found;
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    // The size comes from seeking to the end. An empty file gives true and no bytes; a failed read
    // clears bytes and gives false.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    in.seekg(0, std::ios::beg);
    bytes.resize(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        bytes.clear();
        return false;
    }
    return true;
}

}  // namespace pe
