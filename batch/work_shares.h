// How the processors are shared between files softened at once and the
// effect's threads inside each file: never more busy threads than processors.
#pragma once

namespace velutine {

struct WorkShares {
    int filesAtOnce;     // workers, each softening one file at a time
    int threadsPerFile;  // the effect's (and libvips') threads within one file
};

// processors: those the process may use (already limited by --threads);
// jobs: -j; files: how many there are to soften.
WorkShares shareProcessors(int processors, int jobs, int files);

}  // namespace velutine
