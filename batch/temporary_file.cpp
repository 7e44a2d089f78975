#include "temporary_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace velutine {
namespace {

std::string systemError(int code) { return std::strerror(code); }

constexpr int kTempSlots = 1024;
constexpr int kTempPathBytes = 4096;
// free, claimed by one thread while it writes the path, or holding a path
enum SlotState : int { kFree, kClaimed, kHolding };
struct TempSlot {
    std::atomic<int> state{kFree};
    char path[kTempPathBytes];
};
TempSlot tempSlots[kTempSlots];

// The file's permission bits as open() would give them: the process's umask read once.
mode_t filePermissions() {
    static const mode_t mode = [] {
        const mode_t mask = umask(0);
        umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

}  // namespace

// In the output's folder (so the rename stays on one file system), hidden,
// with the output's extension (a look into the folder tells what it is).
TemporaryFile::TemporaryFile(const std::string& output) {
    const std::filesystem::path out(output);
    const std::string ext = out.extension().string();
    std::string hidden(1, '.');
    hidden.append(out.stem().string()).append(".velutine-XXXXXX").append(ext);
    const std::string pattern = (out.parent_path() / hidden).string();
    if (pattern.size() >= kTempPathBytes) throw FileError("cannot write " + output + ": the name is too long");
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemps(name.data(), static_cast<int>(ext.size()));
    if (fd < 0) throw FileError("cannot write " + output + ": " + systemError(errno));
    fchmod(fd, filePermissions());
    close(fd);
    path_.assign(name.data());
    for (int i = 0; i < kTempSlots && slot_ < 0; ++i) {
        int expected = kFree;
        if (!tempSlots[i].state.compare_exchange_strong(expected, kClaimed)) continue;
        std::strcpy(tempSlots[i].path, path_.c_str());
        tempSlots[i].state.store(kHolding);
        slot_ = i;
    }
}

TemporaryFile::~TemporaryFile() {
    if (!published_) unlink(path_.c_str());
    if (slot_ >= 0) tempSlots[slot_].state.store(kFree);
}

void TemporaryFile::publish(const std::string& output, bool overwrite) {
    int result = 0;
    if (overwrite) {
        result = rename(path_.c_str(), output.c_str());
    } else {
        result = renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, output.c_str(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the no-replace rename: a hard link fails on an existing name too.
            result = link(path_.c_str(), output.c_str());
            if (result == 0) unlink(path_.c_str());
        }
    }
    if (result != 0) {
        if (errno == EEXIST) throw FileError(output + " exists (give --overwrite to replace it)");
        throw FileError("cannot write " + output + ": " + systemError(errno));
    }
    published_ = true;
}

void removeUnfinishedFiles() {
    for (TempSlot& slot : tempSlots)
        if (slot.state.load() == kHolding) unlink(slot.path);
}

}  // namespace velutine
