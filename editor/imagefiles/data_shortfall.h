// Whether a file holds far too little data for the picture its header
// describes: a damaged or cut-off file whose header claims, say, 30000 x
// 30000 pixels would otherwise be decoded into a huge, nearly blank picture.
// Judged from the file's first bytes and its size alone, before decoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace psrun {

// Empty when the file may hold its picture; otherwise what is wrong, for a
// message. `head` is the start of the file, `fileSize` its whole length.
//  - JPEG (Huffman-coded): every 8 x 8 block of every component costs at
//    least 2 bits in a sequential file and 1 bit in a progressive one, so
//    the data after the first scan's header must reach that;
//  - uncompressed BMP and TIFF: the rows the header describes must all be
//    there;
//  - TIFF: every strip or tile the directory lists lies inside the file.
// Other files, and files whose header lies beyond `head`, are not judged.
std::string dataShortfall(const std::uint8_t* head, std::size_t size, std::uint64_t fileSize);

}  // namespace psrun
