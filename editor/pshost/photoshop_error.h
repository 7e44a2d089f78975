// Result codes of a plug-in and what the host makes of them.
#pragma once

#include "pi_basic.h"

#include <stdexcept>
#include <string>

namespace pshost {

// A plug-in's error result, with the text the user is shown.
class EPhotoshopError : public std::runtime_error {
public:
    explicit EPhotoshopError(const std::string& message) : std::runtime_error(message) {}
};

enum class ResultReaction { None, Cancel, Error };

ResultReaction reactionTo(ps::OSErr result);
// The text for an error result ("Unknown plug-in error." for unlisted ones).
const char* errorMessage(ps::OSErr result);

}  // namespace pshost
