// The About box: the picture with the filter's version over it.
#pragma once

#include <cstdint>

namespace vel {

// fromDialog 0: over the host's window (About selector); otherwise over the
// filter dialog. Returns when the box is closed; false when it could not open.
bool showAbout(std::int16_t fromDialog);

// The text shown over the picture.
const char* aboutVersionText();

}  // namespace vel
