// Which file each input becomes: the OUTPUT of the one-file form, or the
// input's own name inside the -o folder with the --format extension. Two
// inputs that would become one output are caught here, before any work,
// so that the second never replaces the first's result.
#pragma once

#include <string>
#include <vector>

#include "command_line.h"

namespace velutine {

struct FileJob {
    std::string input;
    std::string output;
    std::string error;  // set when the job cannot run at all; the others still do
};

std::vector<FileJob> planOutputs(const Options& options);

// The formats the command writes, by extension (case ignored): png, jpg,
// jpeg, tif, tiff, webp.
bool isWritableExtension(const std::string& extension);

// "png" for "photos/cat.PNG"; empty when the name has none.
std::string extensionOf(const std::string& path);

}  // namespace velutine
