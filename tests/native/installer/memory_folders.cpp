/*
 * Keeps a folder tree in memory for the folder lister. Each folder path ending in a backslash maps
 * to its entries, which start with "." and "..". Adding a file, folder or link first creates any
 * missing parent. Links map a folder path to a target folder, and listing and identity reach that
 * target by resolving every prefix of the path.
 */
#include "memory_folders.h"

namespace dirwarden::test {

namespace {
std::pair<std::string, std::string> split(const std::string& path) {
    // Searching from size-2 skips a trailing backslash, so "C:\PS\" splits into "C:\" and "PS\".
    // With no backslash, npos+1 wraps to 0, so the parent is empty and ends the recursion in
    // folder.
    const size_t cut = path.find_last_of('\\', path.size() - 2);
    return {path.substr(0, cut + 1), path.substr(cut + 1)};
}
std::string asFolder(const std::string& path) { return path.back() == '\\' ? path : path + '\\'; }
}  // namespace

MemoryFolders& MemoryFolders::file(const std::string& path) {
    const auto [parent, name] = split(path);
    folder(parent);
    folders_[parent].push_back({name, false});
    return *this;
}

MemoryFolders& MemoryFolders::folder(const std::string& path) {
    const std::string self = asFolder(path);
    // An existing folder returns at once, so its parent never lists it twice.
    if (folders_.count(self)) return *this;
    folders_[self] = {{".", true}, {"..", true}};
    const auto [parent, name] = split(self.substr(0, self.size() - 1));
    if (!parent.empty()) {
        folder(parent);
        folders_[parent].push_back({name, true});
    }
    return *this;
}

MemoryFolders& MemoryFolders::link(const std::string& path, const std::string& target) {
    const auto [parent, name] = split(path);
    folder(parent);
    folders_[parent].push_back({name, true});
    links_[asFolder(path)] = asFolder(target);
    return *this;
}

MemoryFolders& MemoryFolders::unlistable(const std::string& path) {
    folder(path);
    unlistable_.insert(asFolder(path));
    return *this;
}

// A path through links, resolved prefix by prefix as a file system would.
std::string MemoryFolders::resolve(const std::string& folder) const {
    std::string resolved;
    size_t start = 0;
    for (size_t end; (end = folder.find('\\', start)) != std::string::npos; start = end + 1) {
        resolved += folder.substr(start, end - start + 1);
        // Example: for "C:\PS\again\back\", the third prefix "C:\PS\again\" becomes "C:\PS\deep\".
        // Adding "back\" then resolves to "C:\PS\". The 100-hop cap ends a link loop, and any text
        // after the last backslash is dropped.
        for (int hops = 0; links_.count(resolved) && hops < 100; ++hops) resolved = links_.at(resolved);
    }
    return resolved;
}

bool MemoryFolders::list(const std::string& folder, std::vector<FolderEntry>& entries) const {
    const std::string real = resolve(folder);
    if (unlistable_.count(real) || !folders_.count(real)) return false;
    entries = folders_.at(real);
    return true;
}

std::string MemoryFolders::identity(const std::string& folder) const { return resolve(folder); }

}  // namespace dirwarden::test
