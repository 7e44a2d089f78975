// Descriptor keys as a test writes them: four characters, or a control
// index as four decimal digits ('0007'), spelled out here rather than taken
// from the code under test.
#pragma once

#include "pi_descriptor.h"

namespace vel::test {

inline ps::DescriptorKeyID scriptKey(const char* characters) {
    return ps::fourCC(characters[0], characters[1], characters[2], characters[3]);
}

inline ps::DescriptorKeyID scriptKey(int index) {
    return ps::fourCC(char('0' + index / 1000 % 10), char('0' + index / 100 % 10), char('0' + index / 10 % 10),
                      char('0' + index % 10));
}

}  // namespace vel::test
