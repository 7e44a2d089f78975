// What the user sees while files are softened: on a terminal one bar that
// is redrawn in place; otherwise (a log, a pipe) one plain line per file.
// Errors are always one line each, naming the file. Any thread may call.
#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace velutine {

class ProgressDisplay {
  public:
    ProgressDisplay(std::FILE* stream, bool terminal, int files);

    void started(int file, const std::string& name);
    void advanced(int file, double share);  // share of the file done, 0..1
    void finished(int file, const std::string& line);
    void failed(int file, const std::string& line);
    // A line that is not about one file (a note about the settings).
    void note(const std::string& line);
    // Ends the bar's line.
    void close();

  private:
    void drawBar(bool force);
    void clearBar();

    std::FILE* stream_;
    bool terminal_;
    std::mutex mutex_;
    std::vector<double> shares_;
    std::vector<std::string> names_;
    int done_ = 0;
    std::string current_;
    bool barShown_ = false;
    std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace velutine
