// psrun started as a real process by the Wine tests: its exit status, its
// standard output, and the last line it left on stderr, each kept in files
// of the test's own folder (and out of the test program's output).
#pragma once

#include <windows.h>

#include <string>

namespace psrun_test {

struct PsrunResult {
    DWORD exitCode = 999;  // 998: killed after a minute
    std::string out;
    std::string lastErrorLine;
};

// A fresh folder in the temporary folder, ending in a backslash.
std::string makeTempFolder(const std::string& stem);

std::string readText(const std::string& path);

std::string quoted(const std::string& path);

// Runs PSRUN with ARGUMENTS; its output files go into FOLDER.
PsrunResult runPsrun(const std::string& psrun, const std::string& arguments,
                     const std::string& folder);

}  // namespace psrun_test
