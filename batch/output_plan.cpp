/*
 * Decides the output path of each input before any work starts. A problem is recorded in the job's
 * error field instead of stopping the plan, so the other files still run. In the folder form, a
 * map of normalised output paths gives the first input that claims each path its output. Any later
 * input with the same output path gets an error.
 */
#include "output_plan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

namespace velutine {
namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

const char kFormatAdvice[] = "give it a .png, .jpg, .tif or .webp name";

}  // namespace

std::string extensionOf(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    // filesystem's extension() keeps the dot; an empty one is returned as it is, so "README" gives
    // "".
    return ext.empty() ? ext : lower(ext.substr(1));
}

bool isWritableExtension(const std::string& extension) {
    static const char* const known[] = {"png", "jpg", "jpeg", "tif", "tiff", "webp"};
    // Lowered first, so "JPG" and "Tiff" are accepted.
    const std::string e = lower(extension);
    return std::any_of(std::begin(known), std::end(known), [&](const char* k) { return e == k; });
}

std::vector<FileJob> planOutputs(const Options& options) {
    std::vector<FileJob> jobs;
    if (options.folder.empty()) {
        // The one-file form relies on the parser having set exactly one input; at() throws if
        // there is none.
        FileJob job{options.inputs.at(0), options.output, {}};
        if (!isWritableExtension(extensionOf(job.output)))
            job.error = "cannot write " + job.output + ": " + kFormatAdvice;
        jobs.push_back(job);
        return jobs;
    }
    const bool formatKnown = options.format.empty() || isWritableExtension(options.format);
    // Outputs by their normalised path, to the input that claimed each first.
    std::map<std::string, std::string> claimed;
    for (const std::string& input : options.inputs) {
        std::filesystem::path name = std::filesystem::path(input).filename();
        // Only the extension changes: "shots/a.tif" with --format png becomes "a.png" inside the
        // folder.
        if (!options.format.empty()) name.replace_extension("." + options.format);
        FileJob job{input, (std::filesystem::path(options.folder) / name).string(), {}};
        if (!formatKnown)
            job.error = "cannot write " + job.output + ": --format " + options.format + " is none of png, jpg, tif, webp";
        else if (!isWritableExtension(extensionOf(job.output)))
            job.error = "cannot write " + job.output + ": " + kFormatAdvice + " (--format)";
        if (job.error.empty()) {
            // Normalising makes "out/./a.png" and "out/a.png" one key. Only jobs without an error
            // claim a path, so a refused job never blocks a later one.
            const std::string key = std::filesystem::path(job.output).lexically_normal().string();
            const auto [it, fresh] = claimed.emplace(key, input);
            if (!fresh) job.error = "would write " + job.output + " again, already written from " + it->second;
        }
        jobs.push_back(job);
    }
    return jobs;
}

}  // namespace velutine
