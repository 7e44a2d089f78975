/*
 * Lists a folder with the Win32 find functions and names a folder by the volume serial number and
 * file index its handle reports, so two paths that reach the same folder give the same string.
 * FindHandle and FileHandle hold the handles for the length of each call.
 */
#include "windows_folder_lister.h"

#include "scoped_handle.h"

#include <windows.h>

namespace dirwarden {

bool WindowsFolderLister::list(const std::string& folder, std::vector<FolderEntry>& entries) const {
    WIN32_FIND_DATAA found;
    // The pattern is the folder with "*" appended, so the folder must already end in a separator.
    // Entries are appended to whatever the vector already holds.
    FindHandle search(FindFirstFileA((folder + "*").c_str(), &found));
    if (search.get() == INVALID_HANDLE_VALUE) return false;
    do {
        entries.push_back({found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileA(search.get(), &found));
    return true;
}

std::string WindowsFolderLister::identity(const std::string& folder) const {
    // Opening a folder needs backup semantics; a handle without rights
    // still answers for its identity.
    FileHandle handle(CreateFileA(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // Either failure gives an empty string rather than a partial identity.
    if (handle.get() == INVALID_HANDLE_VALUE) return "";
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle.get(), &info)) return "";
    return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) +
           ":" + std::to_string(info.nFileIndexLow);
}

}  // namespace dirwarden
