/*
 * Tells an image format from a path's extension, compared in lower case, or from the signature
 * bytes at a file's start; only the head side can answer Gif.
 */
#include "image_containers.h"

#include <cctype>
#include <cstring>

namespace psrun {

ImageContainer containerOfName(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of("\\/");
    // The dot must follow the last separator: "C:\v1.2\scan" has no extension and is Unknown, and
    // "scan." has an empty one, also Unknown.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return ImageContainer::Unknown;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "png") return ImageContainer::Png;
    if (ext == "jpg" || ext == "jpeg") return ImageContainer::Jpeg;
    if (ext == "bmp") return ImageContainer::Bmp;
    if (ext == "tif" || ext == "tiff") return ImageContainer::Tiff;
    return ImageContainer::Unknown;
}

ImageContainer containerOfHead(const std::uint8_t* head, std::size_t size) {
    auto startsWith = [&](const char* magic, std::size_t length) {
        return size >= length && std::memcmp(head, magic, length) == 0;
    };
    if (startsWith("\x89PNG\r\n\x1a\n", 8)) return ImageContainer::Png;
    if (startsWith("\xff\xd8\xff", 3)) return ImageContainer::Jpeg;
    // A BMP needs eighteen bytes besides its two-letter signature.
    if (startsWith("BM", 2) && size >= 18) return ImageContainer::Bmp;
    if (startsWith("II*\0", 4) || startsWith("MM\0*", 4)) return ImageContainer::Tiff;
    if (startsWith("GIF87a", 6) || startsWith("GIF89a", 6)) return ImageContainer::Gif;
    return ImageContainer::Unknown;
}

}  // namespace psrun
