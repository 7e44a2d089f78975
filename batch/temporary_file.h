// An output written under a temporary name in its own folder and given its
// name only when complete, so that an interrupted run leaves no half file
// under the output's name and never replaces a file it was not asked to.
#pragma once

#include <string>

#include "file_error.h"

namespace velutine {

class TemporaryFile {
  public:
    // Creates the empty temporary file; throws FileError.
    explicit TemporaryFile(const std::string& output);
    // Removes the file unless it was published.
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& path() const { return path_; }

    // Gives the finished file its name: atomically, and without replacing
    // an existing file unless asked to. Throws FileError.
    void publish(const std::string& output, bool overwrite);

  private:
    std::string path_;
    int slot_ = -1;
    bool published_ = false;
};

// Removes every temporary file being written right now; safe in a signal handler.
void removeUnfinishedFiles();

}  // namespace velutine
