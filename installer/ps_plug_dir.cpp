/*
 * Holds candidate plug-in folders, counts the filter modules below each through the installed
 * FolderLister, names the host for display, and chooses one folder to install into.
 * countTypeOfFile walks the tree recursively through countBelow, and countFile sorts each listed
 * entry into a matching file or a subfolder. Failures on the way are re-raised as TextFailure
 * texts that collect routine names. getPreferredDirectory sorts the entries by preference, tallies
 * hits per exact folder text in a DirectoryBox, and takes the most-hit folder.
 */
#include "ps_plug_dir.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>

#include "failure_text.h"

namespace dirwarden {

namespace {

// Null until useFolderLister is called; while it is null, every count treats its folder as
// unlistable.
const FolderLister* gLister = nullptr;

constexpr char kUnrecognized[] = "Unrecognized version";

std::string withBackslash(const std::string& folder) {
    // Example: "C:\P" becomes "C:\P\", while an empty text becomes "\".
    return !folder.empty() && folder.back() == '\\' ? folder : folder + '\\';
}

bool endsWithNoCase(const std::string& name, const std::string& ending) {
    // A name equal to the ending alone does not match: ".8bf" is not counted, but "A.8BF" is.
    if (name.size() <= ending.size()) return false;
    return std::equal(ending.rbegin(), ending.rend(), name.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// Re-raises the failure being handled as the text failures of `routine`:
// our own texts get the routine's name in front, a library failure keeps
// its description, anything else becomes the routine's name.
[[noreturn]] void passOnFailure(const char* routine) {
    try {
        // Must be called from inside a catch block, since the bare throw re-raises the failure
        // being handled there. Nested routines build up texts such as "PSPlugDir::countTypeOfFile
        // - PSPlugDir::countFile".
        throw;
    } catch (const TextFailure& failure) {
        throw TextFailure{std::string(routine) + " - " + failure.text};
    } catch (const std::exception&) {
        throw;
    } catch (...) {
        throw TextFailure{routine};
    }
}

// The cast truncates toward zero, so 11.9 gives "11".
std::string wholePart(double version) { return std::to_string(static_cast<int>(version)); }

// The range is half-open, so 12 falls in [12, 13) and not in [11, 12).
bool within(double version, double low, double high) { return version >= low && version < high; }

}  // namespace

void useFolderLister(const FolderLister* lister) { gLister = lister; }
const FolderLister* folderLister() { return gLister; }

// The float version widens into the double member, and fileCount_ keeps its default of 0.
PSPlugDir::PSPlugDir(const std::string& hostName, float version, const std::string& folder,
                     int bitDepth)
    : hostName_(hostName), version_(version), folder_(folder), bitDepth_(bitDepth) {}

void PSPlugDir::countFile(const FolderEntry& entry, const std::string& folder,
                          const std::string& extension, int& count,
                          std::vector<std::string>& subfolders) {
    try {
        // Skipping these entries keeps the walk from re-listing the folder itself or its parent.
        if (entry.name == "." || entry.name == "..") return;
        if (entry.isFolder) {
            // `folder` already ends in a backslash here, so "C:\P\" and "Sub" give "C:\P\Sub".
            subfolders.push_back(withBackslash(folder) + entry.name);
        } else if (endsWithNoCase(entry.name, extension)) {
            ++count;
        }
    } catch (...) {
        passOnFailure("PSPlugDir::countFile");
    }
}

bool PSPlugDir::countTypeOfFile(const std::string& folder, const std::string& extension,
                                int& count) {
    // Each top-level count gets a fresh visited set, so a later call may count the same folders
    // again.
    std::set<std::string> visited;
    return countBelow(folder, extension, count, visited);
}

bool PSPlugDir::countBelow(const std::string& folder, const std::string& extension, int& count,
                           std::set<std::string>& visited) {
    try {
        if (folder.empty()) throw TextFailure{"empty folder"};
        const std::string listed = withBackslash(folder);
        std::vector<FolderEntry> entries;
        // With no lister, or an unlistable folder, the count becomes 0. For a subfolder the false
        // result makes the parent skip it instead of failing.
        if (!gLister || !gLister->list(listed, entries)) {
            count = 0;
            return false;
        }
        // A junction or link back up the tree would otherwise be walked
        // forever: each folder is counted once per count.
        const std::string identity = gLister->identity(listed);
        // An empty identity turns the check off for that folder. A folder met a second time adds
        // nothing, but still counts as listed.
        if (!identity.empty() && !visited.insert(identity).second) {
            count = 0;
            return true;
        }
        int total = 0;
        std::vector<std::string> subfolders;
        // This folder's files are counted first, then each subfolder's total is added. Example: 2
        // modules here plus 3 in one subfolder gives 5.
        for (const FolderEntry& entry : entries) countFile(entry, listed, extension, total, subfolders);
        for (const std::string& subfolder : subfolders) {
            int below = 0;
            if (countBelow(subfolder, extension, below, visited)) total += below;
        }
        count = total;
        return true;
    } catch (...) {
        passOnFailure("PSPlugDir::countTypeOfFile");
    }
}

std::string PSPlugDir::versionNumberText(double version) {
    // Versions from 1 up to but not including 20 give their whole part; 0 and anything from 20 up
    // are unrecognized.
    return within(version, 1, 20) ? wholePart(version) : kUnrecognized;
}

std::string PSPlugDir::photoshopVersionText(double version) {
    // Only the CS4, CS5 and CS6 texts take this 64-bit suffix.
    const std::string bits = bitDepth_ == 64 ? " (64-bit)" : "";
    if (within(version, 1, 8)) return wholePart(version);
    if (within(version, 8, 9)) return "CS";
    if (within(version, 9, 10)) return "CS2";
    if (within(version, 10, 11)) return "CS3";
    if (within(version, 11, 12)) return "CS4" + bits;
    if (within(version, 12, 13)) return "CS5" + bits;
    // Example: version 60 with bit depth 64 gives "CS6 (64-bit)". Versions from 13 up to just
    // below 60 are unrecognized.
    if (within(version, 60, 61)) return "CS6" + bits;
    return kUnrecognized;
}

std::string PSPlugDir::paintShopProVersionText(double version) {
    if (within(version, 1, 10)) return wholePart(version);
    if (within(version, 10, 11)) return "X";
    if (within(version, 11, 12)) return "XI";
    // Example: 14 gives "X4", and 19.5 gives "X9".
    if (within(version, 12, 20)) return "X" + std::to_string(static_cast<int>(version) - 10);
    return kUnrecognized;
}

void PSPlugDir::setHostName(const std::string& hostName) { hostName_ = hostName; }
void PSPlugDir::setVersion(double version) { version_ = version; }

void PSPlugDir::setFolder(const std::string& folder) {
    // Throwing a library failure means passOnFailure, in any caller that uses it, keeps the
    // description "invalid string position".
    if (folder.empty()) throw std::out_of_range("invalid string position");
    folder_ = withBackslash(folder);
}

void PSPlugDir::countPlugins(const std::string& folder) {
    int count = 0;
    // Replaces any earlier count; a folder that cannot be listed gives 0.
    fileCount_ = countTypeOfFile(folder, ".8bf", count) ? count : 0;
}

void PSPlugDir::setBitDepth(int bitDepth) { bitDepth_ = bitDepth; }

std::string PSPlugDir::displayName() {
    // Host names are matched exactly; any other host name is shown as it stands.
    if (hostName_ == "Photoshop") return "Adobe Photoshop " + photoshopVersionText(version_);
    if (hostName_ == "Paint Shop Pro") {
        // Versions below 10 get the "JASC" prefix with a plain number; from 10 up they get the
        // Corel names.
        if (version_ < 10) return "JASC Paint Shop Pro " + versionNumberText(version_);
        return "Corel Paint Shop Pro " + paintShopProVersionText(version_);
    }
    return hostName_;
}

std::string PSPlugDir::hostName() const { return hostName_; }
double PSPlugDir::version() const { return version_; }
std::string PSPlugDir::folder() const { return folder_; }
int PSPlugDir::fileCount() const { return fileCount_; }
int PSPlugDir::bitDepth() const { return bitDepth_; }

bool lessPreferred(const PSPlugDir& a, const PSPlugDir& b) {
    // Example: two entries of 3 modules each, at versions 11 and 12, put the 11 entry first. At
    // equal count and version, the "Photoshop" entry sorts last.
    if (a.fileCount() != b.fileCount()) return a.fileCount() < b.fileCount();
    if (a.version() != b.version()) return a.version() < b.version();
    return a.hostName() != "Photoshop" && b.hostName() == "Photoshop";
}

void sortByPreference(std::vector<PSPlugDir>& entries) {
    // A stable sort keeps the search order among equal entries. This matters because mostHitFolder
    // takes the last of equally hit folders.
    std::stable_sort(entries.begin(), entries.end(), lessPreferred);
}

void DirectoryBox::add(const PSPlugDir& entry) {
    for (DirectoryCount& count : counts_) {
        // The match is on exact text, so "C:\P" and "c:\p\" count as two different folders.
        if (count.folder == entry.folder()) {
            ++count.hitCount;
            // Later hits update only the count and the largest version; the other fields stay as
            // the first entry gave them.
            count.version = std::max(count.version, entry.version());
            return;
        }
    }
    counts_.push_back({entry.folder(), 1, entry.hostName() == "Photoshop", entry.version(),
                       entry.fileCount(), entry.bitDepth()});
}

std::string DirectoryBox::mostHitFolder() const {
    const DirectoryCount* best = nullptr;
    for (const DirectoryCount& count : counts_)
        if (!best || count.hitCount >= best->hitCount) best = &count;
    return best ? best->folder : "";
}

std::string getPreferredDirectory(std::vector<PSPlugDir> entries) {
    try {
        // The vector is taken by value, so sorting here leaves the caller's order untouched.
        sortByPreference(entries);
        DirectoryBox box;
        for (const PSPlugDir& entry : entries) box.add(entry);
        return box.mostHitFolder();
    } catch (...) {
        reportCurrentFailure("getPreferredDirectory");
        return "";
    }
}

}  // namespace dirwarden
