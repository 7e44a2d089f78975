// Builds small PE images with a resource directory, in memory, so the
// resource and property-list readers are tested on exactly the layout a case
// needs (and on deliberately broken ones).
#pragma once

#include "pe_resources.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testpe {

struct ResourceSpec {
    pe::ResourceKey type;
    pe::ResourceKey name;
    std::uint16_t language = 0x409;
    std::vector<std::uint8_t> data;
};

inline pe::ResourceKey key(const char* name) {
    return pe::ResourceKey::named(std::u16string(name, name + std::char_traits<char>::length(name)));
}
inline pe::ResourceKey key(std::uint16_t id) { return pe::ResourceKey::number(id); }

struct BuiltImage {
    std::vector<std::uint8_t> bytes;
    std::size_t resourceOffset = 0;  // file offset of the resource directory
};

// A PE32 (or PE32+) image with one section holding the resources. Resources
// sharing a type (and name) must be adjacent; the directory keeps the order given.
BuiltImage buildImage(const std::vector<ResourceSpec>& resources, bool pe32plus = false);

// Little-endian helpers for building resource bodies.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v);
void put32(std::vector<std::uint8_t>& out, std::uint32_t v);
void put32At(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v);

}  // namespace testpe
