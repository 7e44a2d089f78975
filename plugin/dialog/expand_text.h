// The expander every shown text passes through: "!" placeholders become
// run-time values, character references become Windows-1252 bytes.
#pragma once

#include <cstddef>

namespace vel {

constexpr std::size_t kExpandedTextSize = 1024;
constexpr std::size_t kStrippedTextSize = 512;

// Expands `text` into a static buffer that the next call overwrites; the
// result holds at most 1023 characters.
const char* expandText(const char* text);

// `text` without a final "..." (when longer than two characters), at most
// 511 characters, in a static buffer of its own.
const char* stripEllipsis(const char* text);

// A named character reference ("&eacute;") and what it stands for.
struct CharacterName {
    const char* name;         // with the ampersand and the semicolon
    const char* replacement;  // zero, one or two bytes
};

// The 204 names the expander knows.
const CharacterName* characterNames(std::size_t& count);

}  // namespace vel
