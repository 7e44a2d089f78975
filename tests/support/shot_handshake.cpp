/*
 * Creates the ready file and polls through waitFor until the done file exists or the time runs
 * out.
 */
#include "shot_handshake.h"

#include <windows.h>

#include "waiting.h"

namespace vel::test {

void announceReady(const std::filesystem::path& readyFile) {
    // CREATE_ALWAYS replaces a leftover file. Only the file's existence matters, so the handle is
    // closed at once and a failed create is not reported.
    const HANDLE file = CreateFileW(readyFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

bool waitForDone(const std::filesystem::path& doneFile, unsigned timeoutMs) {
    return static_cast<bool>(
        waitFor("the screenshot's done file",
                [&] { return GetFileAttributesW(doneFile.c_str()) != INVALID_FILE_ATTRIBUTES; },
                std::chrono::milliseconds(timeoutMs)));
}

}  // namespace vel::test
