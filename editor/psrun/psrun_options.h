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

// Parses the arguments after the program name. On failure returns false
// with one line in `error`.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

const char* usageText();

// One line: the program, the product it ships with, its version and bitness.
std::string versionText();

}  // namespace psrun
