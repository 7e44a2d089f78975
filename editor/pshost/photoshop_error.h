// Result codes of a plug-in and what the host makes of them.
#pragma once

#include "pi_basic.h"

#include <stdexcept>
#include <string>

namespace pshost {

// A plug-in's error result, with the text the user is shown and the result
// code (0 when the host itself refused the run).
class EPhotoshopError : public std::runtime_error {
public:
    explicit EPhotoshopError(const std::string& message, ps::OSErr result = 0)
        : std::runtime_error(message), result_(result) {}
    ps::OSErr Result() const { return result_; }

private:
    ps::OSErr result_;
};

enum class ResultReaction { None, Cancel, Error };

ResultReaction reactionTo(ps::OSErr result);
// The text for an error result ("Unknown plug-in error." for unlisted ones).
const char* errorMessage(ps::OSErr result);

}  // namespace pshost
