// Telling the kind of an image file: by the name it is to be written under,
// and by the bytes it starts with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace psrun {

enum class ImageContainer { Unknown, Png, Jpeg, Bmp, Tiff, Gif };

// The format an output name asks for by its extension (any letter case);
// Unknown for any other name. GIF is read, never written.
ImageContainer containerOfName(const std::string& path);

// The format the file's first bytes announce; Unknown when they announce none
// of the formats read.
ImageContainer containerOfHead(const std::uint8_t* head, std::size_t size);

}  // namespace psrun
