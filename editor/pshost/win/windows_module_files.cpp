/*
 * Gives the plug-in list its access to the Windows file system: pattern search, whole-file reads
 * and conversion of ANSI code-page text to UTF-8. Names cross the API as UTF-16 through widen and
 * narrow. Each Windows handle is owned by a unique_ptr with the matching closer, so every early
 * return releases it.
 */
#include "windows_module_files.h"

#include "wide_text.h"

#include <windows.h>

#include <memory>

namespace pshost {
namespace {

// Search handles must be closed with FindClose rather than CloseHandle, hence two separate
// closers.
struct FindCloser {
    void operator()(HANDLE h) const { FindClose(h); }
};
struct FileCloser {
    void operator()(HANDLE h) const { CloseHandle(h); }
};

}  // namespace

std::vector<ModuleFileSystem::Match> WindowsModuleFiles::find(const std::string& pattern) {
    std::vector<Match> matches;
    WIN32_FIND_DATAW data{};
    HANDLE first = FindFirstFileW(widen(pattern).c_str(), &data);
    // No match and an invalid pattern both give an empty list.
    if (first == INVALID_HANDLE_VALUE) return matches;
    std::unique_ptr<void, FindCloser> search(first);
    do {
        // hidden, system and read-only files are found too: FindFirstFile
        // filters on nothing but the name
        Match m;
        // cFileName holds the bare name, without its directory.
        m.name = narrow(data.cFileName);
        m.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        matches.push_back(std::move(m));
    } while (FindNextFileW(first, &data));
    return matches;
}

bool WindowsModuleFiles::readFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    // Sharing read and write lets a file that another process holds open for writing still be
    // read.
    HANDLE opened = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return false;
    std::unique_ptr<void, FileCloser> file(opened);
    LARGE_INTEGER size{};
    // The size is checked before the buffer is sized, so both the size_t cast and the DWORD read
    // length are sure to fit.
    if (!GetFileSizeEx(opened, &size) || size.QuadPart > (1ll << 30)) return false;  // no module is a gigabyte
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    // An empty file succeeds without a read. A short or failed read counts as failure, and every
    // failure leaves bytes empty, because it was cleared first.
    if (!bytes.empty() && (!ReadFile(opened, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                           read != bytes.size())) {
        bytes.clear();
        return false;
    }
    return true;
}

std::string WindowsModuleFiles::ansiToUtf8(const std::string& text) {
    if (text.empty()) return {};
    // The first call only measures: with a null buffer it returns the UTF-16 length needed, and
    // the second call fills a string of exactly that size. If measuring fails, the length is 0 and
    // the wide text is empty.
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return narrow(wide);
}

}  // namespace pshost
