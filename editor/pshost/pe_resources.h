// Reads the resource directory of a PE image (a .dll, .8bf or .exe file)
// straight from its bytes: no code of the module runs, nothing is loaded.
// Portable, so it is tested and fuzzed natively.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pe {

// A type, name or language in the resource directory: a number or a name.
struct ResourceKey {
    bool isName = false;
    std::uint16_t id = 0;  // when !isName
    std::u16string name;   // when isName, as stored (upper case by convention)

    static ResourceKey number(std::uint16_t n) { return {false, n, {}}; }
    static ResourceKey named(std::u16string s) { return {true, 0, std::move(s)}; }
    bool operator==(const ResourceKey&) const = default;
};

struct Resource {
    ResourceKey type;
    ResourceKey name;
    std::uint16_t language = 0;
    std::span<const std::uint8_t> data;  // points into the image passed in
};

// The file header's machine field: which processor the image's code is for.
enum MachineType : std::uint16_t {
    kMachineUnknown = 0,
    kMachineI386 = 0x014C,
    kMachineAmd64 = 0x8664,
};

struct ResourceDirectory {
    std::uint16_t machine = kMachineUnknown;  // as the file header states it
    std::vector<Resource> resources;          // in directory order: type, then name, then language
    std::string error;                // empty when the image was read without trouble
};

// Every resource of the image, in resource-directory order. A malformed image
// yields what could be read before the fault and a description of it; no
// read ever leaves `image`.
ResourceDirectory readResources(std::span<const std::uint8_t> image);

// Resources of one type, in directory order.
std::vector<Resource> resourcesOfType(const ResourceDirectory& directory, const ResourceKey& type);

// Helper for callers that hold a file on disk.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

}  // namespace pe
