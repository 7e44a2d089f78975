// velutine: the Velutine 2 effect for batch work on Linux, on the filter
// module's own effect code, with picture files through libvips.
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <vips/vips8>

#include "batch_run.h"
#include "command_line.h"
#include "image_files.h"
#include "output_plan.h"
#include "progress_display.h"
#include "temporary_file.h"
#include "work_shares.h"

namespace {

std::atomic<bool> stopRequested{false};

// The first interrupt stops the run at the next file or progress step and
// removes the files being written; a second one ends the program at once.
void onInterrupt(int signal) {
    if (stopRequested.exchange(true)) {
        velutine::removeUnfinishedFiles();
        ::signal(signal, SIG_DFL);
        raise(signal);
    }
}

int availableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    velutine::Options options;
    std::string error;
    if (!velutine::parseCommandLine(args, options, error)) {
        std::fprintf(stderr, "velutine: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(velutine::usageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(velutine::versionText().c_str(), stdout);
        return 0;
    }
    if (VIPS_INIT(argv[0])) {
        std::fprintf(stderr, "velutine: cannot start libvips: %s\n", vips_error_buffer());
        return 1;
    }
    // A damaged file is reported on its one line; libvips' own warnings about it would only clutter.
    g_log_set_handler("VIPS", G_LOG_LEVEL_WARNING, [](const char*, GLogLevelFlags, const char*, void*) {}, nullptr);
    // Each picture is read once: nothing is worth keeping in libvips' cache.
    vips_cache_set_max(0);

    const std::vector<velutine::FileJob> jobs = velutine::planOutputs(options);
    int processors = availableProcessors();
    if (options.threads > 0 && options.threads < processors) processors = options.threads;
    const velutine::WorkShares shares =
        velutine::shareProcessors(processors, options.jobs, static_cast<int>(jobs.size()));
    vips_concurrency_set(shares.threadsPerFile);

    if (!options.folder.empty() && !options.dryRun) {
        std::error_code ec;
        std::filesystem::create_directories(options.folder, ec);  // a failure shows on each file
    }
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    std::FILE* stream = options.dryRun ? stdout : stderr;
    velutine::ProgressDisplay display(stream, !options.dryRun && isatty(fileno(stderr)),
                                      static_cast<int>(jobs.size()));
    for (const std::string& note : options.notes) display.note("velutine: note: " + note);
    const velutine::RunCounts counts = velutine::runFiles(options, jobs, shares, display, stopRequested);
    display.close();
    vips_shutdown();
    if (stopRequested) {
        std::fprintf(stderr, "velutine: interrupted: %d of %zu files written, the others not\n", counts.written,
                     jobs.size());
        return 130;
    }
    return counts.failed > 0 ? 1 : 0;
}
