// psrun: runs a filter module on an image file from the command line, for
// batch work, benchmarks and tests, on the editor's own filter host code.
#include "filter_host_core.h"
#include "global_memory.h"
#include "pe_resources.h"
#include "plugin_list.h"
#include "plugin_module.h"
#include "psrun_options.h"
#include "wic_image.h"
#include "wide_text.h"
#include "windows_module_files.h"

#include <windows.h>
// after windows.h, which it needs
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool fileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(pshost::widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The filter entry of the module: its first filter property list, with the
// entry point this build calls.
pshost::TPSPluginInfo findFilterEntry(const std::string& path) {
    pshost::WindowsModuleFiles files;
    std::vector<std::uint8_t> image;
    if (!files.readFile(path, image)) throw Failure("cannot read plug-in " + path);
    const pe::ResourceDirectory resources = pe::readResources(image);
    if (resources.machine != pe::kMachineUnknown && resources.machine != pshost::kThisBuildsModules.machine)
        throw Failure("plug-in " + path + " is built for another processor than this psrun");
    for (const pshost::TPSPluginInfo& entry : pshost::readModuleEntries(image, path, pshost::kThisBuildsModules)) {
        if (entry.Kind != 0) continue;
        if (entry.EntryPoint.empty()) throw Failure("plug-in " + path + " names no entry point for this build");
        return entry;
    }
    if (!resources.error.empty()) throw Failure("plug-in " + path + " is not a module: " + resources.error);
    throw Failure("plug-in " + path + " describes no filter");
}

// Processor seconds the process has used, all its threads together: on a
// shared machine the filter's cost, where wall time also counts the waits.
double processorSeconds() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    auto seconds = [](const FILETIME& t) {
        return ((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

void printTimings(double decode, double host, double run, double runProcessor, double encode) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    std::fprintf(stderr,
                 "psrun: timings decode %.3f s, host buffer work %.3f s, filter %.3f s (processor %.3f s "
                 "with the host's work), encode %.3f s; processor %.3f s in all; peak memory %.1f MiB\n",
                 decode, host, run - host, runProcessor, encode, processorSeconds(),
                 counters.PeakPagefileUsage / 1048576.0);
}

// Seconds `work` took.
template <typename Work>
double timed(Work&& work) {
    const auto start = Clock::now();
    work();
    return secondsSince(start);
}

void requireFile(const std::string& path, const char* what) {
    if (!fileExists(path)) throw Failure(std::string(what) + " not found: " + path);
}

// Loads the module and answers the entry it describes.
pshost::TPSPluginInfo loadPlugin(const std::string& path, pshost::PluginModule& module) {
    requireFile(path, "plug-in");
    const pshost::TPSPluginInfo entry = findFilterEntry(path);
    switch (module.load(path, entry.EntryPoint)) {
    case pshost::PluginModule::LoadResult::NoModule:
        throw Failure("cannot load plug-in " + path + " (damaged, or built for the other bitness)");
    case pshost::PluginModule::LoadResult::NoEntryPoint:
        throw Failure("plug-in " + path + " lacks its entry point " + entry.EntryPoint);
    case pshost::PluginModule::LoadResult::Loaded: break;
    }
    return entry;
}

struct ImageKind {
    bool gray;
    bool sixteen;
};

ImageKind imageKindOf(psrun::Mode mode) {
    return {mode == psrun::Mode::Gray || mode == psrun::Mode::Gray16,
            mode == psrun::Mode::Gray16 || mode == psrun::Mode::Rgb48};
}

// Whether the image read carries a transparency plane after its colours.
bool hasTransparency(const ImageKind& kind, const pshost::PlanarImage& image) {
    return image.channels() > (kind.gray ? 1 : 3);
}

// What the module is offered: `image` to filter, `backup` as it was.
pshost::RunTarget describeTarget(const psrun::Options& options, pshost::PlanarImage& image,
                                 pshost::PlanarImage& backup) {
    const ImageKind kind = imageKindOf(options.mode);
    const bool alpha = hasTransparency(kind, image);
    pshost::RunTarget target;
    target.target = image.view();
    target.backup = backup.view();
    target.imageMode = kind.gray ? (kind.sixteen ? ps::plugInModeGray16 : ps::plugInModeGrayScale)
                                 : (kind.sixteen ? ps::plugInModeRGB48 : ps::plugInModeRGBColor);
    target.depth = kind.sixteen ? 16 : 8;
    target.transparency = alpha;
    target.filterCase = alpha ? ps::filterCaseEditableTransparencyNoSelection : ps::filterCaseFlatImageNoSelection;
    return target;
}

// The --set values, played to the module without its dialog.
void offerValues(pshost::FilterHostCore& host, const psrun::Options& options) {
    pshost::ScriptValues values;
    for (const auto& [control, value] : options.values) values[pshost::controlKey(control)] = value;
    host.scriptValues = values;
    host.playInfo = ps::plugInDialogDontDisplay;
}

// Whole percentages on one console line. A module may count each stage of
// its work from zero again; the line only ever moves forward, and reaches
// 100 % when the run is over, not when one stage is.
void showProgressOnConsole(pshost::FilterHostCore& host) {
    host.events.onProgress = [shown = -1](ps::int32 done, ps::int32 total) mutable {
        const int percent = total > 0 ? std::min(99, static_cast<int>(100.0 * done / total)) : 0;
        if (percent <= shown) return;
        shown = percent;
        std::fprintf(stderr, "\rpsrun: filtering %3d%%", percent);
    };
}

void finishProgressOnConsole() { std::fputs("\rpsrun: filtering 100%\n", stderr); }

int run(const psrun::Options& options) {
    // A name that cannot be written is said before the module, the decode
    // and the filter have taken their time.
    if (!options.about) psrun::checkOutputName(options.output);
    pshost::PluginModule module;
    const pshost::TPSPluginInfo entry = loadPlugin(options.plugin, module);
    pshost::GlobalMemory memory;
    pshost::FilterHostCore host(memory);
    host.setPlugin(module.entry(), &entry);
    host.events.afterPluginCall = [] { pshost::FloatingPointGuard::maskAll(); };
    if (options.about) {
        pshost::FloatingPointGuard floatingPoint;
        host.showAbout();
        return 0;
    }

    const ImageKind kind = imageKindOf(options.mode);
    std::fprintf(stderr, "psrun: reading %s\n", options.input.c_str());
    pshost::PlanarImage image;
    const double decodeSeconds = timed([&] {
        image = psrun::readImageFile(options.input, kind.gray, kind.sixteen, options.transparency);
    });

    pshost::PlanarImage backup = image;
    const pshost::RunTarget target = describeTarget(options, image, backup);
    offerValues(host, options);
    showProgressOnConsole(host);

    const double processorAtStart = processorSeconds();
    bool completed = false;
    const double runSeconds = timed([&] {
        pshost::FloatingPointGuard floatingPoint;
        completed = host.execute(target);
    });
    const double runProcessorSeconds = processorSeconds() - processorAtStart;
    if (!completed) throw Failure("the plug-in cancelled the run; " + options.output + " was not written");
    finishProgressOnConsole();

    std::fprintf(stderr, "psrun: writing %s\n", options.output.c_str());
    const double encodeSeconds =
        timed([&] { psrun::writeImageFile(options.output, image, kind.gray, hasTransparency(kind, image)); });
    if (options.timings)
        printTimings(decodeSeconds, host.hostBufferSeconds(), runSeconds, runProcessorSeconds, encodeSeconds);
    return 0;
}

// --threads N: the process keeps the first N of its processors. Filter
// modules that size their work by the affinity mask then use that many.
void limitProcessors(int threads) {
    DWORD_PTR process = 0, system = 0;
    if (threads <= 0 || !GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return;
    DWORD_PTR kept = 0;
    for (DWORD_PTR rest = process; rest != 0 && threads > 0; rest &= rest - 1, --threads)
        kept |= rest & (~rest + 1);  // the lowest processor still in rest
    if (kept != process && !SetProcessAffinityMask(GetCurrentProcess(), kept))
        std::fprintf(stderr, "psrun: note: cannot limit the processors (error %lu); using all\n",
                     static_cast<unsigned long>(GetLastError()));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(pshost::narrow(argv[i]));
    psrun::Options options;
    std::string error;
    if (!psrun::parseOptions(args, options, error)) {
        std::fprintf(stderr, "psrun: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(psrun::usageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(psrun::versionText().c_str(), stdout);
        return 0;
    }
    limitProcessors(options.threads);
    try {
        psrun::ComApartment com;
        return run(options);
    } catch (const pshost::EPhotoshopError& e) {
        std::fprintf(stderr, "\npsrun: %s\n", e.what());
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "\npsrun: out of memory\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "psrun: %s\n", e.what());
    }
    return 1;
}
