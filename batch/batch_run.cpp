/*
 * Runs each planned file through read, soften and write, with worker threads drawing job indexes
 * from one shared atomic counter. runFiles makes filesAtOnce minus one threads and works as a
 * worker itself. softenFile throws FileError or Interrupted for a file that fails, and the worker
 * turns each throw into a failure count and one display line. The stop flag is polled between
 * files and at each progress step, so an interrupt ends the run early.
 */
#include "batch_run.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <thread>

#include "image_files.h"

namespace velutine {
namespace {

// Thrown only when stop is seen, so the worker can tell an interrupt from the file's own error.
class Interrupted : public std::exception {};

void requireFreeOutput(const FileJob& job, const Options& options) {
    std::error_code ec;
    if (!options.overwrite && std::filesystem::exists(job.output, ec))
        throw FileError(job.output + " exists (give --overwrite to replace it)");
}

// One file end to end; throws FileError or Interrupted.
void softenFile(const FileJob& job, int index, const Options& options, int threads, ProgressDisplay& display,
                const std::atomic<bool>& stop) {
    if (!job.error.empty()) throw FileError(job.error);
    // Checked before any reading, so a refused output costs no decoding, and in a dry run as well,
    // so its report matches a real run.
    requireFreeOutput(job, options);
    if (options.dryRun) {
        std::error_code ec;
        if (!std::filesystem::exists(job.input, ec)) throw FileError("not found");
        return;
    }
    // The read, the effect and the write take about a third each of a file's time.
    LoadedImage image = loadImage(job.input, [&](double share) { display.advanced(index, 0.3 * share); });
    // Progress runs from 0 to 0.3 for the read, 0.3 to 0.7 for the effect and 0.7 to 1 for the
    // write; halfway through the effect that is 0.3 + 0.4 × 0.5 = 0.5.
    display.advanced(index, 0.3);
    if (stop) throw Interrupted();

    const std::size_t bytes = image.layout.bytes();
    std::unique_ptr<unsigned char[]> output(new (std::nothrow) unsigned char[bytes]);
    if (!output) throw FileError("out of memory");
    std::memcpy(output.get(), image.samples.get(), bytes);
    const bool completed =
        softenPixels(image.layout, image.samples.get(), output.get(), options.settings, threads, [&](double share) {
            display.advanced(index, 0.3 + 0.4 * share);
            return !stop;
        });
    // Stop is tested before completed, so an effect that ended because of an interrupt is reported
    // as interrupted, not as out of memory.
    if (stop) throw Interrupted();
    if (!completed) throw FileError("out of memory");
    image.samples.reset();  // the original is no longer needed; the memory goes back before the write

    saveImage(job.output, image, output.get(), {options.quality, options.compression, options.overwrite},
              [&](double share) { display.advanced(index, 0.7 + 0.3 * share); });
}

}  // namespace

RunCounts runFiles(const Options& options, const std::vector<FileJob>& jobs, const WorkShares& shares,
             ProgressDisplay& display, const std::atomic<bool>& stop) {
    std::atomic<int> next{0};
    std::atomic<int> failures{0};
    std::atomic<int> written{0};
    auto worker = [&] {
        // The atomic post-increment hands each index to exactly one worker; a worker leaves when
        // its index passes the last job.
        for (int i = next++; i < static_cast<int>(jobs.size()); i = next++) {
            const FileJob& job = jobs[i];
            // After an interrupt, the remaining jobs count as failed without being started on the
            // display.
            if (stop) {
                ++failures;
                continue;
            }
            display.started(i, job.input);
            try {
                softenFile(job, i, options, shares.threadsPerFile, display, stop);
                ++written;
                display.finished(i, options.dryRun ? job.input + " -> " + job.output
                                                   : "velutine: " + job.input + " -> " + job.output);
            } catch (const FileError& e) {
                ++failures;
                display.failed(i, "velutine: " + job.input + ": " + e.what());
            } catch (const Interrupted&) {
                ++failures;
                display.failed(i, "velutine: " + job.input + ": interrupted; " + job.output + " was not written");
            } catch (const std::bad_alloc&) {
                ++failures;
                display.failed(i, "velutine: " + job.input + ": out of memory");
            }
        }
    };
    std::vector<std::thread> others;
    // With filesAtOnce of 1 or less, no thread is made and the caller does all the work.
    for (int w = 1; w < shares.filesAtOnce; ++w) others.emplace_back(worker);
    worker();
    for (std::thread& t : others) t.join();
    return {written, failures};
}

}  // namespace velutine
