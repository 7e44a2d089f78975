// velutine's command line, parsed without touching any file: the settings
// the effect gets, the files to read and where their results go.
#pragma once

#include <string>
#include <vector>

#include "effect_run.h"

namespace velutine {

struct Options {
    vel::effect::EffectSettings settings;
    std::vector<std::string> inputs;
    std::string output;      // INPUT OUTPUT form
    std::string folder;      // INPUT... -o FOLDER form
    std::string format;      // --format: extension of the outputs in FOLDER, without the dot
    int jobs = 1;            // -j: files at once
    int threads = 0;         // --threads: processors in all; 0 for every one
    int quality = 90;        // JPEG and WebP
    int compression = 6;     // PNG
    bool dryRun = false;
    bool overwrite = false;
    bool help = false;
    bool version = false;
    // What was brought into range, one line each, for the user to see.
    std::vector<std::string> notes;
};

// Parses the arguments after the program name. On failure answers false
// with one line in `error`.
bool parseCommandLine(const std::vector<std::string>& args, Options& options, std::string& error);

const char* usageText();
std::string versionText();

// The style a name stands for ("Soft Focus", "soft-focus", "softfocus" or
// its number), -1 for none.
int styleFromName(const std::string& name);
const char* styleName(int style);

}  // namespace velutine
