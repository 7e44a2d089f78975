#include "shot_handshake.h"

#include <windows.h>

namespace vel::test {

void announceReady(const std::filesystem::path& readyFile) {
    const HANDLE file = CreateFileW(readyFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

bool waitForDone(const std::filesystem::path& doneFile, unsigned timeoutMs) {
    const ULONGLONG until = GetTickCount64() + timeoutMs;
    while (GetFileAttributesW(doneFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount64() >= until) return false;
        Sleep(50);
    }
    return true;
}

}  // namespace vel::test
