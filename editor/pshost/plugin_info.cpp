/*
 * Decodes a PiPL resource into a TPSPluginInfo and serves the fixed tables of property keys,
 * module kinds and image mode names. forEachProperty walks the property list and bounds-checks
 * every count and length. readPropertyList maps each key it finds, through the key table, to one
 * field and marks it in FoundKeys. readEntryPointProperty walks the list again for one key the
 * caller chooses.
 */
#include "plugin_info.h"

#include <algorithm>
#include <cstring>

namespace pshost {
namespace {

// Packs four characters with the first in the most significant byte, the form littleEndian32
// produces from the stored keys and kind codes.
constexpr std::uint32_t code(const char (&c)[5]) {
    return (std::uint32_t(std::uint8_t(c[0])) << 24) | (std::uint32_t(std::uint8_t(c[1])) << 16) |
           (std::uint32_t(std::uint8_t(c[2])) << 8) | std::uint32_t(std::uint8_t(c[3]));
}

// Order must follow PropertyKeyIndex: keyIndexOf returns the table position, which
// readPropertyList uses as both field selector and FoundKeys bit.
constexpr PropertyKeyInfo kKeys[kPropertyKeyCount] = {
    {code("kind"), "Kind"},          {code("name"), "Name"},
    {code("catg"), "Category"},      {code("wx86"), "Entrypoint"},
    {code("fici"), "Filter Case Info"}, {code("vers"), "Required Version"},
    {code("mode"), "Supported Modes"}, {code("enbl"), "Enabled"},
    {code("prty"), "Priority"},      {code("pnme"), "Color Picker ID"},
};

// The table position is the Kind value stored in TPSPluginInfo and returned by kindIndexOf.
constexpr KindInfo kKinds[kKindCount] = {
    {code("8BFM"), "Filter Module"}, {code("8BSM"), "Selection Module"},
    {code("8BAM"), "Import Module"}, {code("8BEM"), "Export Module"},
    {code("8BIF"), "Format Module"}, {code("8BCM"), "Color Picker Module"},
};

// Indexed by mode number; imageModeName answers "" outside the table.
constexpr const char* kModeNames[] = {"Bitmap", "GrayScale", "Indexed", "RGB", "CMYK",
                                      "HSL",    "HSB",       "MultiChannel", "DuoTone", "LAB"};

// Keys and kind codes are 32-bit integers stored little-endian whose most
// significant byte is the code's first character ('8BFM' lies as "MFB8").
std::uint32_t littleEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
// Used only for Required Version, whose first byte is the most significant.
std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// An all-space text gives npos, which the min clamps to the size, so the whole text is erased.
std::string skipLeadingSpaces(std::string text) {
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    return text;
}

// The first byte is the length, clamped to the bytes that follow, and a zero byte ends the text
// early: {5, ' ', 'a', 'b', 0, 'x'} reads " ab" and returns "ab".
std::string lengthPrefixedText(std::span<const std::uint8_t> data) {
    if (data.empty()) return {};
    const std::size_t length = std::min<std::size_t>(data[0], data.size() - 1);
    std::string text;
    for (std::size_t i = 0; i < length && data[1 + i] != 0; ++i) text.push_back(static_cast<char>(data[1 + i]));
    return skipLeadingSpaces(std::move(text));
}

// Linear search over the key table; -1 for keys the reader does not know.
int keyIndexOf(std::uint32_t key) {
    for (int i = 0; i < kPropertyKeyCount; ++i)
        if (kKeys[i].code == key) return i;
    return -1;
}

}  // namespace

// No range check: the index must lie within the table.
const PropertyKeyInfo& propertyKey(int index) { return kKeys[index]; }
const KindInfo& moduleKind(int index) { return kKinds[index]; }

int kindIndexOf(std::uint32_t value) {
    for (int i = 0; i < kKindCount; ++i)
        if (kKinds[i].code == value) return i;
    return -1;
}

const char* imageModeName(int mode) {
    return mode >= 0 && mode < static_cast<int>(std::size(kModeNames)) ? kModeNames[mode] : "";
}

std::string zeroTerminatedText(std::span<const std::uint8_t> bytes, std::size_t offset) {
    std::string text;
    for (std::size_t i = offset; i < bytes.size() && bytes[i] != 0; ++i) text.push_back(static_cast<char>(bytes[i]));
    return text;
}

namespace {

// Calls visit(key, data) for each property, stopping where the list would
// run past the resource.
template <typename Visit>
void forEachProperty(std::span<const std::uint8_t> pipl, Visit visit) {
    // Layout as read here: a four-byte count at offset 6 and properties from offset 10, each with
    // a 16-byte header holding the key at +4 and the data length at +12.
    constexpr std::size_t kCountOffset = 6;
    constexpr std::size_t kFirstProperty = 10;
    constexpr std::size_t kPropertyHeader = 16;
    if (pipl.size() < kFirstProperty) return;
    const std::uint32_t count = littleEndian32(pipl.data() + kCountOffset);
    std::size_t at = kFirstProperty;
    for (std::uint32_t i = 0; i < count; ++i) {
        // at never exceeds the size, because the check on next stops the walk first, so this
        // subtraction cannot wrap.
        if (pipl.size() - at < kPropertyHeader) return;
        const std::uint32_t key = littleEndian32(pipl.data() + at + 4);
        const std::uint32_t length = littleEndian32(pipl.data() + at + 12);
        // Compared as remaining bytes rather than as at + length, so a huge length cannot overflow
        // the sum.
        if (length > pipl.size() - at - kPropertyHeader) return;
        visit(key, pipl.subspan(at + kPropertyHeader, length));
        // the next property starts after the data, padded to four bytes
        const std::uint64_t next =
            std::uint64_t{at} + kPropertyHeader + ((std::uint64_t{length} + 3) & ~std::uint64_t{3});
        // Summed in 64 bits so length + 3 cannot wrap; a length of 5 advances 16 + 8 bytes, and a
        // padded end past the resource stops the walk.
        if (next > pipl.size()) return;
        at = static_cast<std::size_t>(next);
    }
}

}  // namespace

// Priority is ignored and leaves its FoundKeys bit clear; a repeated key overwrites the earlier
// value.
void readPropertyList(std::span<const std::uint8_t> pipl, TPSPluginInfo& info) {
    forEachProperty(pipl, [&](std::uint32_t key, std::span<const std::uint8_t> data) {
        const int index = keyIndexOf(key);
        if (index < 0 || index == kKeyPriority) return;
        switch (index) {
        case kKeyKind:
            // Data shorter than four bytes or an unknown kind code stores -1.
            info.Kind = static_cast<std::int8_t>(data.size() >= 4 ? kindIndexOf(littleEndian32(data.data())) : -1);
            break;
        case kKeyName: info.Name = lengthPrefixedText(data); break;
        case kKeyCategory: info.Category = lengthPrefixedText(data); break;
        case kKeyColorPickerID: info.ColorPickerID = lengthPrefixedText(data); break;
        case kKeyEntryPoint: info.EntryPoint = skipLeadingSpaces(zeroTerminatedText(data, 0)); break;
        case kKeyEnableInfo: info.EnableInfo = skipLeadingSpaces(zeroTerminatedText(data, 0)); break;
        case kKeyFilterCaseInfo:
            // Copies at most the seven records; shorter data leaves the rest as they were.
            std::memcpy(info.FilterCaseInfo.data(), data.data(),
                        std::min<std::size_t>(data.size(), sizeof(info.FilterCaseInfo)));
            break;
        case kKeyRequiredVersion:
            if (data.size() >= 4) info.RequiredVersion = bigEndian32(data.data());
            break;
        case kKeySupportedModes:
            if (data.size() >= 4) info.SupportedModes = littleEndian32(data.data());
            break;
        }
        // The bit is set once the key is seen, even when its data was too short to fill the field.
        info.FoundKeys |= static_cast<std::uint16_t>(1u << index);
    });
}

// Each matching property overwrites the text, so the last one wins.
std::string readEntryPointProperty(std::span<const std::uint8_t> pipl, std::uint32_t key) {
    std::string text;
    forEachProperty(pipl, [&](std::uint32_t k, std::span<const std::uint8_t> data) {
        if (k == key) text = skipLeadingSpaces(zeroTerminatedText(data, 0));
    });
    return text;
}

}  // namespace pshost
