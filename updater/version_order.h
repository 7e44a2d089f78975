// Orders release versions the way people number them: dot-separated parts,
// each compared as a number where it is one ("2.11" < "2.12" < "2.100"),
// missing parts counting as zero ("2.11" = "2.11.0"). A part's letters after
// its digits are compared as text ("2.12a" < "2.12b"). Digits of any length
// are compared without converting them, so no version overflows. Portable.
#pragma once

#include <string_view>

namespace vel::updater {

// Negative, zero or positive as `a` is older than, the same as or newer than `b`.
int compareVersions(std::string_view a, std::string_view b);

}  // namespace vel::updater
