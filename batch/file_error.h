// What went wrong with one file, in one line that does not repeat the
// file's name: the caller puts it in front.
#pragma once

#include <stdexcept>

namespace velutine {

class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace velutine
