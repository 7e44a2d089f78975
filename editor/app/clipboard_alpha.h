// The alpha bytes that go on the clipboard beside a bitmap, in the format
// "G32 Bitmap32 Alpha Channel": a 32-bit little-endian pixel count, then one
// alpha byte per pixel, rows top to bottom, pixels left to right.
#pragma once

#include "bitmap32.h"

#include <cstdint>
#include <vector>

inline constexpr wchar_t kAlphaChannelFormatName[] = L"G32 Bitmap32 Alpha Channel";

std::vector<std::uint8_t> AlphaChannelBlock(const pshost::Bitmap32& bitmap);
