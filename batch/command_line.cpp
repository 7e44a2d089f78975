/*
 * Turns the argument list into Options without touching any file. Each setting option writes one
 * slot of a Controls array that starts at the dialog's defaults. After the loop, the module's
 * settingsFromControls derives the effect settings once, and noteClamps compares them with what
 * was given. Then the file names are checked against the two command forms. The style name table,
 * the folding rule and styleFromName serve both --style and the style number given to --set.
 */
#include "command_line.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "psrun_options.h"
#include "settings_folders.h"

namespace velutine {
namespace {

namespace fx = vel::effect;

// In the order of the effect's Style numbers.
constexpr const char* kStyleNames[] = {"Normal Blur", "Alpha Blur", "Sketched",      "Glow",        "Moody",
                                       "Misty",       "Soft Focus", "Vibrant Color", "Over Exposed"};
// Nine names, so valid style numbers are 0 to 8.
constexpr int kStyleCount = sizeof kStyleNames / sizeof kStyleNames[0];

// Letters and digits only, lower case: "Soft Focus", "soft-focus" and
// "SOFT_FOCUS" are one name.
std::string folded(const std::string& text) {
    // Example: "Soft-Focus" keeps S, o, f, t, F, o, c, u, s and lowers them to "softfocus".
    std::string out;
    for (unsigned char c : text)
        if (std::isalnum(c)) out.push_back(static_cast<char>(std::tolower(c)));
    return out;
}

// The control values the module would be handed, the dialog's defaults
// where nothing was given.
struct Controls {
    // One slot per control number, zeroed, then overwritten with each default the module lists; a
    // control with no listed default stays 0.
    std::int32_t values[256] = {};
    Controls() {
        for (const fx::ControlDefault& d : fx::kControlDefaults) values[d.control] = d.value;
    }
};

// The module brings Softness and Strength into their ranges; the command
// does the same through the module's own rule and says so.
void noteClamps(const Controls& given, const fx::EffectSettings& s, std::vector<std::string>& notes) {
    // A note is made only when the given value differs from the one the settings ended up with, so
    // values already in range stay silent.
    auto note = [&](int control, const char* name, int used, const char* range) {
        if (given.values[control] != used)
            notes.push_back(std::string(name) + " " + std::to_string(given.values[control]) + " is outside " +
                            range + "; using " + std::to_string(used));
    };
    note(fx::kRadiusControl, "Softness", s.radius, "1-1000");
    note(fx::kOpacityControl, "Strength", s.opacity, "0-100");
}

}  // namespace

int styleFromName(const std::string& name) {
    long long number = 0;
    // Text that parses as a whole number is taken only as a style number and never falls through
    // to the names: "3" gives 3, "12" gives -1.
    if (psrun::parseWholeNumber(name, number)) return number >= 0 && number < kStyleCount ? static_cast<int>(number) : -1;
    const std::string key = folded(name);
    for (int i = 0; i < kStyleCount; ++i)
        if (!key.empty() && folded(kStyleNames[i]) == key) return i;
    return -1;
}

// Any number outside 0 to 8 gives "?" rather than reading past the table.
const char* styleName(int style) { return style >= 0 && style < kStyleCount ? kStyleNames[style] : "?"; }

const char* usageText() {
    return "Usage: velutine [options] INPUT OUTPUT\n"
           "       velutine [options] INPUT... -o FOLDER\n"
           "\n"
           "Softens photographs with the Velutine 2 effect: one file into another, or many\n"
           "files into a folder under their own names.\n"
           "\n"
           "Settings (the filter dialog's; the defaults are its defaults):\n"
           "  --softness N    how far the blur reaches, 1 to 1000 (default 20)\n"
           "  --strength N    how much of the result is laid over the original, 0 to 100\n"
           "                  (default 100)\n"
           "  --style NAME    Normal Blur, Alpha Blur, Sketched, Glow, Moody, Misty,\n"
           "                  Soft Focus (default), Vibrant Color or Over Exposed; case,\n"
           "                  spaces and hyphens do not matter (soft-focus), nor does the\n"
           "                  number 0 to 8\n"
           "  --luminosity    bright parts take more of the effect (Enable Luminosity)\n"
           "  --set N=V       control N gets V, as with psrun: 0 Softness, 1 Strength,\n"
           "                  2 style number, 3 Enable Luminosity (0 or 1)\n"
           "\n"
           "Files:\n"
           "  -o FOLDER       write every INPUT into FOLDER under its own name\n"
           "  --format EXT    with -o: write png, jpg, tif or webp files (default: the\n"
           "                  input's own format)\n"
           "  --overwrite     replace outputs that exist (never done without it)\n"
           "  --quality N     JPEG and WebP quality, 1 to 100 (default 90)\n"
           "  --compression N PNG compression, 0 (none, fastest) to 9 (default 6)\n"
           "  --dry-run       say what would be written, read and write nothing\n"
           "\n"
           "Work:\n"
           "  -j N            soften N files at once (default 1)\n"
           "  --threads N     use at most N processors in all (default: every one); the\n"
           "                  files at once share them\n"
           "  --help          show this text\n"
           "  --version       show the version\n"
           "\n"
           "Files are PNG, JPEG, TIFF or WebP, 8 or 16 bits a channel, grey or colour,\n"
           "with or without transparency; an output's extension picks its format. The\n"
           "colour profile and the EXIF and XMP data go with the picture.\n"
           "Exit status: 0 when every file was written, 1 when any failed (one line on\n"
           "the error output names each), 2 when the command line is wrong.\n";
}

std::string versionText() {
    return std::string("velutine ") + vel::kUpdateVersion + ", Velutine 2 for the command line by " +
           vel::kUpdateCompany + "\n";
}

// Arguments are taken left to right, and the first bad one ends parsing with its error; --help and
// --version return at once, so arguments after them are not examined. A setting given twice keeps
// its last value, since each one only overwrites its slot.
bool parseCommandLine(const std::vector<std::string>& args, Options& options, std::string& error) {
    Controls controls;
    std::vector<std::string> files;
    bool folderGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // psrun::takeValue gets the index by reference together with the argument list, and
        // reports a missing value through error.
        auto value = [&](std::string& out) { return psrun::takeValue(args, i, out, error); };
        // A whole number in [low, high] after option a.
        auto number = [&](long long low, long long high, long long& out) {
            std::string text;
            if (!value(text)) return false;
            // The range check runs on the full long long, before any narrowing to int; "-j 0" or
            // "--quality 101" fails here with the allowed range in the message.
            if (!psrun::parseWholeNumber(text, out) || out < low || out > high) {
                error = a + " wants a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                        ", not \"" + text + "\"";
                return false;
            }
            return true;
        };
        long long n = 0;
        if (a == "--help" || a == "-h") {
            options.help = true;
            return true;
        } else if (a == "--version") {
            options.version = true;
            return true;
        } else if (a == "--set") {
            std::string pair;
            int control = 0;
            std::int32_t v = 0;
            if (!value(pair) || !psrun::parseControlValue(pair, control, v, error)) return false;
            // psrun hands any control to the module; here only the effect's settings mean anything.
            if (control > fx::kLuminosityControl) {
                error = "--set: control " + std::to_string(control) +
                        " is none of the settings (0 Softness, 1 Strength, 2 style, 3 Enable Luminosity)";
                return false;
            }
            // The number is checked through its decimal text, so --set 2=9 is refused while --set
            // 2=8 is kept.
            if (control == fx::kStyleControl && styleFromName(std::to_string(v)) < 0) {
                error = "--set: style " + std::to_string(v) + " is none of 0-8 (see --help)";
                return false;
            }
            controls.values[control] = v;
        } else if (a == "--softness") {
            // Any 32-bit value is taken as given; settingsFromControls brings it into range after
            // the loop, and noteClamps reports the change.
            if (!number(INT32_MIN, INT32_MAX, n)) return false;
            controls.values[fx::kRadiusControl] = static_cast<std::int32_t>(n);
        } else if (a == "--strength") {
            if (!number(INT32_MIN, INT32_MAX, n)) return false;
            controls.values[fx::kOpacityControl] = static_cast<std::int32_t>(n);
        } else if (a == "--style") {
            std::string name;
            if (!value(name)) return false;
            const int style = styleFromName(name);
            if (style < 0) {
                error = "--style: unknown style \"" + name + "\" (see --help)";
                return false;
            }
            controls.values[fx::kStyleControl] = style;
        } else if (a == "--luminosity") {
            controls.values[fx::kLuminosityControl] = 1;
        } else if (a == "-o") {
            if (!value(options.folder)) return false;
            folderGiven = true;
        } else if (a == "--format") {
            std::string f;
            if (!value(f)) return false;
            // One leading dot is dropped, so ".png" and "png" give the same format.
            if (!f.empty() && f[0] == '.') f.erase(0, 1);
            options.format = f;
        } else if (a == "-j" || a == "--jobs") {
            if (!number(1, 1024, n)) return false;
            options.jobs = static_cast<int>(n);
        } else if (a == "--threads") {
            if (!number(1, 1024, n)) return false;
            options.threads = static_cast<int>(n);
        } else if (a == "--quality") {
            if (!number(1, 100, n)) return false;
            options.quality = static_cast<int>(n);
        } else if (a == "--compression") {
            if (!number(0, 9, n)) return false;
            options.compression = static_cast<int>(n);
        } else if (a == "--dry-run") {
            options.dryRun = true;
        } else if (a == "--overwrite") {
            options.overwrite = true;
        } else if (!psrun::takeFileName(a, files, error)) {
            return false;
        }
    }
    // Settings are derived once, after every argument is in, so the order of the setting options
    // does not matter.
    options.settings = fx::settingsFromControls(controls.values);
    // The command offers no preview; a run is always the final one.
    options.settings.preview = fx::kDefaultPreview;
    noteClamps(controls, options.settings, options.notes);

    // In the folder form any number of inputs, one or more, is allowed, and --format stays
    // available.
    if (folderGiven) {
        if (options.folder.empty()) {
            error = "-o needs a folder";
            return false;
        }
        if (files.empty()) {
            error = "no input files given (see --help)";
            return false;
        }
        options.inputs = files;
        return true;
    }
    // Without -o, the output's own extension picks the format, so --format is refused.
    if (!options.format.empty()) {
        error = "--format goes with -o FOLDER; in the INPUT OUTPUT form OUTPUT's extension picks the format";
        return false;
    }
    // The one-file form needs exactly two names: the first is the input and the second is the
    // output.
    if (files.size() != 2) {
        error = files.size() < 2 ? "an input and an output file are needed, or inputs and -o FOLDER (see --help)"
                                 : "too many file names: give INPUT OUTPUT, or INPUT... -o FOLDER";
        return false;
    }
    options.inputs = {files[0]};
    options.output = files[1];
    return true;
}

}  // namespace velutine
