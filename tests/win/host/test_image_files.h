// Small image files for the Wine tests of psrun and Stillroom: raw bytes in
// and out, and JPEGs whose halves tell which way up they are seen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vel::test {

using Bytes = std::vector<std::uint8_t>;

Bytes readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const Bytes& bytes);

// A JPEG of width x height (multiples of 16), its left half dark (30) and
// its right half light (220).
void writeDarkLeftJpeg(const std::string& path, int width, int height);

// Gives the JPEG at `path` a camera's orientation tag (1 to 8).
void addOrientationTag(const std::string& path, int orientation);

}  // namespace vel::test
