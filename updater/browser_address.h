// Whether an address from the update feed may be handed to the browser:
// only a plain https address, so that a hostile feed can neither start a
// program nor open a local file or another scheme's handler. Portable.
#pragma once

#include <string_view>

namespace vel::updater {

bool isSafeBrowserAddress(std::string_view address);

}  // namespace vel::updater
