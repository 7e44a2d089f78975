// A file system in memory for the folder count: folders by path (ending in
// a backslash), links that reach another folder, folders that can't be
// listed.
#pragma once

#include <map>
#include <set>
#include <string>

#include "folder_lister.h"

namespace dirwarden::test {

class MemoryFolders : public FolderLister {
public:
    MemoryFolders& file(const std::string& path);
    MemoryFolders& folder(const std::string& path);
    // `path` is a folder entry that reaches `target`.
    MemoryFolders& link(const std::string& path, const std::string& target);
    MemoryFolders& unlistable(const std::string& path);

    bool list(const std::string& folder, std::vector<FolderEntry>& entries) const override;
    std::string identity(const std::string& folder) const override;

private:
    std::string resolve(const std::string& folder) const;
    std::map<std::string, std::vector<FolderEntry>> folders_;
    std::map<std::string, std::string> links_;
    std::set<std::string> unlistable_;
};

// Installs a lister for one test and takes it away again.
class ListerInUse {
public:
    explicit ListerInUse(const FolderLister& lister) { useFolderLister(&lister); }
    ~ListerInUse() { useFolderLister(nullptr); }
};

}  // namespace dirwarden::test
