// What the folder count needs of a file system: list one folder, and tell
// when two paths reach the same folder. Portable, so the counting can be
// exercised without a real disk; the installer plug-in supplies the Windows
// listing.
#pragma once

#include <string>
#include <vector>

namespace dirwarden {

struct FolderEntry {
    std::string name;
    bool isFolder = false;
};

class FolderLister {
public:
    virtual ~FolderLister() = default;
    // Every entry of `folder` (which ends in a backslash), "." and ".."
    // included when the system lists them; false when it cannot be listed.
    virtual bool list(const std::string& folder, std::vector<FolderEntry>& entries) const = 0;
    // A text that is equal for two paths reaching the same folder (through a
    // junction or a symbolic link); "" when the system cannot tell.
    virtual std::string identity(const std::string& folder) const = 0;
};

// The lister every PSPlugDir counts with; none (every listing fails) until
// one is installed. Not owned.
void useFolderLister(const FolderLister* lister);
const FolderLister* folderLister();

}  // namespace dirwarden
