// Softens every planned file: several at once with -j, each one read,
// softened and written before the next is taken; a file that fails is
// reported on one line and the others go on.
#pragma once

#include <atomic>
#include <vector>

#include "command_line.h"
#include "output_plan.h"
#include "progress_display.h"
#include "work_shares.h"

namespace velutine {

struct RunCounts {
    int written = 0;
    int failed = 0;  // including those an interrupt left unwritten
};

// `stop` (set by an interrupt) ends the run early: files not finished are
// not written and count as failed.
RunCounts runFiles(const Options& options, const std::vector<FileJob>& jobs, const WorkShares& shares,
             ProgressDisplay& display, const std::atomic<bool>& stop);

}  // namespace velutine
