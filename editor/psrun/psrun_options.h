// psrun's command line, parsed without platform calls.
#pragma once

#include "pi_basic.h"
#include "sample_rows.h"

#include <map>
#include <string>
#include <vector>

namespace psrun {

enum class Mode { Gray, Rgb, Gray16, Rgb48 };

struct Options {
    std::string plugin;
    std::map<int, ps::int32> values;  // --set N=V: control N gets V
    Mode mode = Mode::Rgb;
    // --alpha: always a transparency plane; --no-alpha: never one
    Transparency transparency = Transparency::KeepWhenPresent;
    bool about = false;
    bool help = false;
    bool version = false;
    bool timings = false;
    int threads = 0;  // --threads N: at most N processors; 0 for all
    std::string input;
    std::string output;
};

// The value after the option args[i], into `out`, moving i onto it. When
// there is none, returns false with "OPTION needs a value" in `error`.
bool takeValue(const std::vector<std::string>& args, std::size_t& i, std::string& out, std::string& error);

// An argument no option took: a file name, added to `files`. An unknown
// option or an empty argument returns false with one line in `error`.
bool takeFileName(const std::string& argument, std::vector<std::string>& files, std::string& error);

// A whole decimal number and nothing else.
bool parseWholeNumber(const std::string& text, long long& value);

// The "N=V" of --set: control N (0-255) gets the 32-bit value V. On failure
// returns false with one line in `error`.
bool parseControlValue(const std::string& pair, int& control, ps::int32& value, std::string& error);

// Parses the arguments after the program name. On failure returns false
// with one line in `error`.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

const char* usageText();

// One line: the program, the product it ships with, its version and bitness.
std::string versionText();

}  // namespace psrun
