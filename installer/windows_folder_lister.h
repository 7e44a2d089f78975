// Folder listing and folder identity from the Windows file system.
#pragma once

#include "folder_lister.h"

namespace dirwarden {

class WindowsFolderLister : public FolderLister {
public:
    bool list(const std::string& folder, std::vector<FolderEntry>& entries) const override;
    // The volume serial number and file index of the folder the path
    // reaches, following junctions and links.
    std::string identity(const std::string& folder) const override;
};

}  // namespace dirwarden
