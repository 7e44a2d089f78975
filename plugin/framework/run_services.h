// The effect's cancel and progress services, for the final run (through the
// host) and for the preview (through the dialog and the keyboard).
#pragma once

#include <cstdint>

namespace vel {

// Final run: asks the host, a cancel makes the run's result -128; answers
// the result. Preview: takes one pending key press: Escape answers -128,
// Pause asks "Continue?" (No answers -128), any other key 0; without a key
// the answer is the current result.
std::int16_t checkAbort();

// Progress of done out of total (total at least 1). Preview: the dialog's
// progress bar and ctl[250] show the percentage, then checkAbort. Final
// run: the host's progress and abort callbacks; answers the result.
std::int16_t reportProgress(std::int32_t done, std::int32_t total);

}  // namespace vel
