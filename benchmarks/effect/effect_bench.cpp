// The softening effect's full EventProcess arithmetic on a 6000 x 4000 image
// made from a test photo: the shipped fast path on one thread and on all,
// against the reference, G'MIC's vanvliet, OpenCV's GaussianBlur and a plain
// copy, in one table.
//
// Usage: effect_bench [--quick]   (--quick skips the reference and the
// outside programs)
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_photo.h"
#include "blur_coefficients.h"
#include "comparison_blurs.h"
#include "effect_process.h"
#include "memory_request.h"

namespace vel::effect::bench {
namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kMegapixels = kWidth * double(kHeight) / 1e6;
// Runs of each fast-path figure; the best stands. A shared machine now and
// then slows a run by a fifth or more while other work holds the memory.
constexpr int kRepeats = 5;

// The run's yields and final pause are left out of the figures: they are
// fixed waits, not arithmetic.
class QuietServices : public EffectServices {
  public:
    explicit QuietServices(int threads) : threads_(threads) {}
    int workerThreads() override { return threads_; }
    int reportProgress(int, int) override { return 0; }
    void sleepMilliseconds(int) override {}
    void showProgressPicture(const char*) override {}
    void showUnsupportedMode(const char*, const char*) override {}
    void* requestScratchImage() override { return nullptr; }

  private:
    int threads_;
};

// The processor time of this thread: the machine the benchmark runs on may
// be shared, and time spent waiting for a core is not the code's cost.
double threadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The processor time of the whole process, every thread's added up.
double processMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Wall time, for runs on several threads (whose processor time adds up).
double wallMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

template <typename F>
double bestMilliseconds(int repeats, F&& run, double (*clock)() = threadMilliseconds) {
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        const double start = clock();
        run();
        best = std::min(best, clock() - start);
    }
    return best;
}

// threads 1: processor time of this thread (the only one the run uses);
// more: wall time, and in processorMs (when given) the best run's processor
// time of all threads together.
double timeEffect(MemoryRequest& request, const EffectSettings& settings, EffectPath path,
                  int repeats, int threads = 1, double* processorMs = nullptr) {
    QuietServices services(threads);
    const EffectRun run = request.makeRun(settings);
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        request.setTile(0, 0, kWidth, kHeight);  // the framework's copy, not timed
        const double processorStart = processMilliseconds();
        const double ms =
            bestMilliseconds(1, [&] { processEffect(run, request.buffers(), services, path); },
                             threads == 1 ? threadMilliseconds : wallMilliseconds);
        if (ms < best && processorMs) *processorMs = processMilliseconds() - processorStart;
        best = std::min(best, ms);
    }
    return best;
}

// Processors this process may run on.
int availableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

// How busy the machine is: the one-minute load average.
double loadAverage() {
    double load[1] = {-1};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

double timeCopy(MemoryRequest& request) {
    const TileGeometry& t = request.tile();
    const std::size_t bytes =
        static_cast<std::size_t>(request.buffers().output.rowBytes) * t.bufferHeight;
    const void* from = request.buffers().source.tileOrigin;
    void* to = request.buffers().output.tileOrigin;
    return bestMilliseconds(3, [&] { std::memcpy(to, from, bytes); });
}

std::string cell(double ms) {
    char text[32];
    if (ms < 0) return "n/a";
    std::snprintf(text, sizeof text, "%.0f", ms);
    return text;
}

std::string ratio(double slower, double faster) {
    char text[32];
    if (slower < 0 || faster <= 0) return "n/a";
    std::snprintf(text, sizeof text, "%.1fx", slower / faster);
    return text;
}

struct ImageCase {
    const char* name;
    ImageFormat format;
};

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    // Any other photo may be named for a run.
    const char* photoPath = std::getenv("VEL_BENCH_PHOTO");
    Photo photo = loadPhoto(photoPath && *photoPath ? photoPath : VEL_BENCH_PHOTO);
    if (photo.rgb.empty()) return 1;

    // A folder of this process's own: two benchmark runs may overlap.
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("effect_bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    const std::string cimgPath = (work / "image.cimg").string();
    const std::string rawPath = (work / "image.raw").string();

    const ImageCase images[] = {
        {"8-bit RGB", ImageFormat{3, 3, 3}},
        {"16-bit RGB + transparency", ImageFormat{11, 4, 3}},
    };
    const int radii[] = {20, 200, 1000};

    const int processors = availableProcessors();
    std::printf("Full EventProcess arithmetic (Soft Focus, opacity 100), %d x %d.\n", kWidth,
                kHeight);
    std::printf(
        "1 thr: one thread, processor time of the work alone (the machine may be shared).\n"
        "all: %d threads, wall time; all cpu: their processor time added up (what the threads "
        "cost beyond one).\nSSE2: the baseline lanes, one thread (best of 5 each, as 1 thr and all); ref: the "
        "reference (1 run); same: all outputs identical.\nG'MIC: one x and one y vanvliet pass "
        "with the matching sigma (gmic's time with the passes less its time without\nthem), "
        "one thread (processor time) and all threads (wall time). OpenCV: GaussianBlur with "
        "that sigma, one thread\n(* = timed on a 1500 x 1000 crop, scaled by area). copy: "
        "memcpy of the image, the memory floor.\n",
        processors);
    std::printf("Load average at the start: %.2f on %d processors.\n\n", loadAverage(),
                processors);
    std::printf("%-27s %6s %6s %6s %6s %7s %6s %7s %8s %7s %7s %7s %9s %5s %5s\n", "image",
                "radius", "1 thr", "all", "all/1", "all cpu", "SSE2", "ref", "ref/fast", "G'MIC 1",
                "G'MIC n", "G1/fast", "OpenCV", "copy", "same");
    for (const ImageCase& image : images) {
        MemoryRequest request(image.format, kWidth, kHeight);
        fillFromPhoto(request, photo);
        const double copyMs = timeCopy(request);
        if (!quick && !exportSource(request, cimgPath, rawPath))
            std::fprintf(stderr, "effect_bench: cannot write %s\n", work.c_str());
        std::vector<double> fastTimes;
        // One untimed run first, so one-time costs (first touches, processor
        // checks) do not land on the first radius.
        timeEffect(request, EffectSettings{}, EffectPath::fast, 1);
        for (int radius : radii) {
            EffectSettings settings;
            settings.radius = radius;
            // The three figures' runs take turns, so that a spell of
            // contention on a shared machine falls on one round, not on all
            // runs of one figure.
            double baselineMs = 1e300, allMs = 1e300, fastMs = 1e300, allProcessorMs = -1;
            std::vector<int> baselineOutput;
            bool identical = true;
            for (int round = 0; round < kRepeats; ++round) {
                baselineMs = std::min(baselineMs,
                                      timeEffect(request, settings, EffectPath::fastBaseline, 1));
                if (round == 0) baselineOutput = request.outputSamples();
                double processorMs = -1;
                const double ms =
                    timeEffect(request, settings, EffectPath::fast, 1, processors, &processorMs);
                if (ms < allMs) {
                    allMs = ms;
                    allProcessorMs = processorMs;
                }
                identical = identical && request.outputSamples() == baselineOutput;
                fastMs = std::min(fastMs, timeEffect(request, settings, EffectPath::fast, 1));
                identical = identical && request.outputSamples() == baselineOutput;
            }
            fastTimes.push_back(fastMs);
            double referenceMs = -1, gmicMs = -1, gmicAllMs = -1, openCvMs = -1;
            if (!quick) {
                referenceMs = timeEffect(request, settings, EffectPath::reference, 1);
                identical = identical && baselineOutput == request.outputSamples();
                const double sigma = sigmaForQ(makeBlurCoefficients(radius, false, 1).q);
                gmicMs = timeGmicVanVliet(cimgPath, sigma, 1);
                gmicAllMs = timeGmicVanVliet(cimgPath, sigma, 0);
                const bool wideKernel = sigma > 10;
                openCvMs =
                    timeOpenCvGaussian(VEL_BENCH_OPENCV_SCRIPT, rawPath, kWidth, kHeight,
                                       image.format.planes, image.format.imageMode >= 10 ? 16 : 8,
                                       sigma, 1, wideKernel ? 1500 : 0, wideKernel ? 1000 : 0);
                if (wideKernel && openCvMs >= 0) openCvMs = -openCvMs - 1;  // marks the crop
            }
            std::string openCv = openCvMs < -1 ? cell(-openCvMs - 1) + "*" : cell(openCvMs);
            std::printf("%-27s %6d %6.0f %6.0f %6s %7.0f %6.0f %7s %8s %7s %7s %7s %9s %5.0f %5s\n",
                        image.name, radius, fastMs, allMs, ratio(fastMs, allMs).c_str(),
                        allProcessorMs, baselineMs, cell(referenceMs).c_str(), ratio(referenceMs, fastMs).c_str(),
                        cell(gmicMs).c_str(), cell(gmicAllMs).c_str(),
                        ratio(gmicMs, fastMs).c_str(), openCv.c_str(), copyMs,
                        identical ? "yes" : "NO");
            std::fflush(stdout);
        }
        const auto [lo, hi] = std::minmax_element(fastTimes.begin(), fastTimes.end());
        std::printf(
            "%-27s one thread, radius 1000 against radius 20: %+.1f %%; spread of the "
            "three radii: %.1f %%\n",
            "", (fastTimes.back() / fastTimes.front() - 1.0) * 100.0, (*hi / *lo - 1.0) * 100.0);
    }
    std::printf("Load average at the end: %.2f.\n", loadAverage());
    std::filesystem::remove_all(work);
    return 0;
}

}  // namespace vel::effect::bench

int main(int argc, char** argv) {
    return vel::effect::bench::main(argc, argv);
}
