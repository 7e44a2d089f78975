/*
 * Turns psrun's argument list into an Options record, or into one line of error text. parseOptions
 * walks the arguments once with a shared index. Options that take a value move that index past it
 * through takeValue, and every argument no option claims goes through takeFileName into a local
 * list. The required pieces are checked only after the walk: a plug-in, then either --about with
 * no files or exactly two files, which become input and output. --help and --version end the walk
 * at once and skip those checks.
 */
#include "psrun_options.h"

#include "settings_folders.h"

#include <charconv>

namespace psrun {

// args[i] must exist. The size test catches an option given last: args {"--plugin"} with i 0
// yields "--plugin needs a value". On success i is left on the value, and the caller's loop
// increment then steps past it.
bool takeValue(const std::vector<std::string>& args, std::size_t& i, std::string& out, std::string& error) {
    if (i + 1 >= args.size()) {
        error = args[i] + " needs a value";
        return false;
    }
    out = args[++i];
    return true;
}

bool takeFileName(const std::string& argument, std::vector<std::string>& files, std::string& error) {
    // A lone "-" passes as a file name, because only arguments longer than one character that
    // start with '-' count as options.
    if (argument.size() > 1 && argument[0] == '-') {
        error = "unknown option " + argument + " (see --help)";
        return false;
    }
    if (argument.empty()) {
        // A script's unset variable, not a file: better refused here
        // than reported later as a file that cannot be opened.
        error = "an empty argument is not a file name";
        return false;
    }
    files.push_back(argument);
    return true;
}

// from_chars takes a leading minus but no plus sign or spaces. The end-pointer test refuses
// trailing text such as "12x", and numbers beyond long long fail through ec.
bool parseWholeNumber(const std::string& text, long long& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool parseControlValue(const std::string& pair, int& control, ps::int32& value, std::string& error) {
    // The split is at the first '=', so "3=4=5" leaves "4=5" as V, which then fails
    // parseWholeNumber.
    const std::size_t eq = pair.find('=');
    long long n = 0, v = 0;
    if (eq == std::string::npos || !parseWholeNumber(pair.substr(0, eq), n) ||
        !parseWholeNumber(pair.substr(eq + 1), v)) {
        error = "--set wants N=V with two integers, not \"" + pair + "\"";
        return false;
    }
    // Both halves are parsed as long long first, so a range failure can name the bad number:
    // "300=1" fails here, while "7=-1" passes with value -1.
    if (n < 0 || n > 255) {
        error = "--set: control number " + std::to_string(n) + " is outside 0-255";
        return false;
    }
    if (v < INT32_MIN || v > INT32_MAX) {
        error = "--set: value " + pair.substr(eq + 1) + " does not fit 32 bits";
        return false;
    }
    // The outputs are written only after every check has passed, so a refused pair leaves control
    // and value as they were.
    control = static_cast<int>(n);
    value = static_cast<ps::int32>(v);
    return true;
}

const char* usageText() {
    return "Usage: psrun --plugin FILE.8bf [--set N=V]... [--mode gray|rgb|gray16|rgb48] [--alpha|--no-alpha]\n"
           "             [--about] [--timings] [--threads N] IN OUT\n"
           "\n"
           "Runs a Photoshop-format filter module on an image file without showing its\n"
           "dialog, and writes the result.\n"
           "\n"
           "  --plugin FILE   the filter module to run (its property list names the entry)\n"
           "  --set N=V       hand the module value V (an integer) for its control N (0-255);\n"
           "                  repeat for several controls; unset controls keep the module's\n"
           "                  own defaults\n"
           "  --mode M        offer the image as gray, rgb (default), gray16 or rgb48;\n"
           "                  16-bit samples run 0..32768 inside, 0..65535 in files\n"
           "  --alpha         offer a transparency plane even when the image is opaque\n"
           "                  (by default there is one when the image has transparency)\n"
           "  --no-alpha      drop the image's transparency: colours as stored, opaque\n"
           "  --about         show the module's About box instead of filtering\n"
           "  --timings       report decode, host, filter and encode times and peak memory\n"
           "  --threads N     let the run use at most N processors (default: all), for\n"
           "                  batches that run several files at once\n"
           "  --help          show this text\n"
           "  --version       show psrun's version\n"
           "\n"
           "IN and OUT are PNG, JPEG, BMP or TIFF files; OUT's extension picks the format.\n"
           "IN is turned upright as its camera orientation tag says. OUT keeps the\n"
           "transparency and 16 bits where its format can hold them.\n"
           "Progress goes to stderr. Exit status 0 on success; otherwise one line on stderr\n"
           "says what went wrong.\n";
}

std::string versionText() {
    // psrun ships with the filter and carries its version.
    return std::string("psrun ") + vel::kUpdateVersion + (sizeof(void*) == 8 ? " (64-bit)" : " (32-bit)") +
           ", the command-line filter host of Velutine 2 by " + vel::kUpdateCompany + "\n";
}

bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Captures i by reference, so takeValue's advance of i also carries this loop past the
        // value it consumed.
        auto value = [&](std::string& out) { return takeValue(args, i, out, error); };
        if (a == "--help" || a == "-h" || a == "/?") {
            options.help = true;
            return true;
        } else if (a == "--version") {
            options.version = true;
            return true;
        } else if (a == "--plugin") {
            if (!value(options.plugin)) return false;
        } else if (a == "--set") {
            std::string pair;
            int control = 0;
            ps::int32 v = 0;
            if (!value(pair) || !parseControlValue(pair, control, v, error)) return false;
            // A repeated --set for the same control keeps the last value given.
            options.values[control] = v;
        } else if (a == "--mode") {
            std::string m;
            if (!value(m)) return false;
            if (m == "gray") options.mode = Mode::Gray;
            else if (m == "rgb") options.mode = Mode::Rgb;
            else if (m == "gray16") options.mode = Mode::Gray16;
            else if (m == "rgb48") options.mode = Mode::Rgb48;
            else {
                error = "--mode must be gray, rgb, gray16 or rgb48, not \"" + m + "\"";
                return false;
            }
        } else if (a == "--alpha" || a == "--no-alpha") {
            const Transparency chosen = a == "--alpha" ? Transparency::Always : Transparency::Drop;
            // KeepWhenPresent means neither flag has been seen yet. Repeating the same flag is
            // accepted; only the opposite flag after one was given is refused.
            if (options.transparency != Transparency::KeepWhenPresent && options.transparency != chosen) {
                error = "--alpha and --no-alpha exclude each other";
                return false;
            }
            options.transparency = chosen;
        } else if (a == "--about") {
            options.about = true;
        } else if (a == "--timings") {
            options.timings = true;
        } else if (a == "--threads") {
            std::string text;
            if (!value(text)) return false;
            long long n = 0;
            // Only 1 to 1024 is accepted. The 0 that Options treats as all processors therefore
            // arises only when --threads is not given.
            if (!parseWholeNumber(text, n) || n < 1 || n > 1024) {
                error = "--threads wants a whole number of processors from 1, not \"" + text + "\"";
                return false;
            }
            options.threads = static_cast<int>(n);
        } else if (!takeFileName(a, files, error)) {
            return false;
        }
    }
    if (options.plugin.empty()) {
        error = "no plug-in given: --plugin FILE.8bf (see --help)";
        return false;
    }
    // --about needs only the plug-in, and image files given with it are refused rather than
    // ignored.
    if (options.about) {
        if (!files.empty()) {
            error = "--about takes no image files";
            return false;
        }
        return true;
    }
    if (files.size() != 2) {
        error = files.size() < 2 ? "an input and an output file are needed (see --help)"
                                 : "too many file names: only IN and OUT are taken";
        return false;
    }
    options.input = files[0];
    options.output = files[1];
    return true;
}

}  // namespace psrun
