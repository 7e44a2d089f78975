// What one property list (or one older-style resource pair) says about a
// filter module: the record the filter menu and the filter host work from.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace pshost {

// Key indices of the properties the reader knows; bit i of FoundKeys.
enum PropertyKeyIndex : int {
    kKeyKind = 0,
    kKeyName = 1,
    kKeyCategory = 2,
    kKeyEntryPoint = 3,
    kKeyFilterCaseInfo = 4,
    kKeyRequiredVersion = 5,
    kKeySupportedModes = 6,
    kKeyEnableInfo = 7,
    kKeyPriority = 8,
    kKeyColorPickerID = 9,
    kPropertyKeyCount = 10,
};

struct PropertyKeyInfo {
    std::uint32_t code;
    const char* caption;
};
const PropertyKeyInfo& propertyKey(int index);  // index 0..9

constexpr int kKindCount = 6;
struct KindInfo {
    std::uint32_t code;
    const char* displayName;
};
const KindInfo& moduleKind(int index);  // index 0..5
int kindIndexOf(std::uint32_t code);    // -1 when the code is not in the table

const char* imageModeName(int mode);  // modes 0..9; "" for others

// One filter case record of `fici`.
struct FilterCaseRecord {
    std::uint8_t inputHandling;
    std::uint8_t outputHandling;
    std::uint8_t flags1;
    std::uint8_t flags2;
    bool operator==(const FilterCaseRecord&) const = default;
};

struct TPSPluginInfo {
    std::uint16_t FoundKeys = 0;
    std::string FileName;
    std::int8_t Kind = 0;
    std::uint32_t RequiredVersion = 0;
    std::string Name;
    std::string Category;
    std::string EntryPoint;
    std::string EnableInfo;
    std::string ColorPickerID;
    std::uint32_t SupportedModes = 0;
    std::array<FilterCaseRecord, 7> FilterCaseInfo{};  // filter cases 1..7

    bool operator==(const TPSPluginInfo&) const = default;
};

// Fills `info` from one PiPL resource. Never reads outside `pipl`: a count or
// a length that runs past the end stops the reading with what was read so far.
void readPropertyList(std::span<const std::uint8_t> pipl, TPSPluginInfo& info);

// The entry point a property list names under `key` ('8664' for 64-bit
// modules, which the editor's own reader does not look for); "" when absent.
std::string readEntryPointProperty(std::span<const std::uint8_t> pipl, std::uint32_t key);

// The zero-terminated text starting at `offset` (empty when out of range).
std::string zeroTerminatedText(std::span<const std::uint8_t> bytes, std::size_t offset);

}  // namespace pshost
