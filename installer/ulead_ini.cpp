#include "ulead_ini.h"

namespace dirwarden {

namespace {

constexpr std::size_t kLineRoom = 511;

// The file's lines as a line reader with a 512-byte buffer sees them: CR LF
// and LF both end a line, and a line longer than the buffer arrives in
// pieces.
std::vector<std::string> readLines(const char* text, std::size_t size) {
    std::vector<std::string> lines;
    std::string line;
    bool pending = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
            pending = false;
            continue;
        }
        if (line.size() == kLineRoom) {
            lines.push_back(line);
            line.clear();
        }
        line += c;
        pending = true;
    }
    if (pending) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

std::vector<std::string> uleadPluginFolders(const char* text, std::size_t size) {
    std::vector<std::string> folders;
    const std::vector<std::string> lines = readLines(text, size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != "[PLUG IN]") continue;
        for (++i; i < lines.size() && !lines[i].empty(); ++i) {
            const std::string& line = lines[i];
            // "PLUGINDIR", a one-character number, "=", then the folder.
            if (line.compare(0, 9, "PLUGINDIR") == 0 && line.size() > 11)
                folders.push_back(line.substr(11));
        }
    }
    return folders;
}

}  // namespace dirwarden
