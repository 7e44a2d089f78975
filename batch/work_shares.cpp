#include "work_shares.h"

#include <algorithm>

namespace velutine {

WorkShares shareProcessors(int processors, int jobs, int files) {
    const int cores = std::max(processors, 1);
    // More files at once than processors would only make them wait for each other.
    const int atOnce = std::clamp(std::min(jobs, files), 1, cores);
    return {atOnce, std::max(cores / atOnce, 1)};
}

}  // namespace velutine
