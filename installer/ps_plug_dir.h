// One candidate plug-in folder of a host application: which host named it,
// the host's version and bit depth, the folder, and how many filter modules
// (".8bf" files) lie below it. Portable; the file system comes through the
// installed FolderLister.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "folder_lister.h"

namespace dirwarden {

class PSPlugDir {
public:
    PSPlugDir() = default;
    // The folder is kept exactly as given; the file count starts at 0.
    PSPlugDir(const std::string& hostName, float version, const std::string& folder, int bitDepth);
    PSPlugDir(const PSPlugDir&) = default;
    PSPlugDir& operator=(const PSPlugDir&) = default;

    // Counts one entry of a folder listing: a matching file adds one to
    // `count`, a folder joins `subfolders`.
    virtual void countFile(const FolderEntry& entry, const std::string& folder,
                           const std::string& extension, int& count,
                           std::vector<std::string>& subfolders);
    // Counts the files ending in `extension` in `folder` and every folder
    // below it; false (count 0) when `folder` cannot be listed.
    virtual bool countTypeOfFile(const std::string& folder, const std::string& extension,
                                 int& count);
    virtual std::string versionNumberText(double version);
    virtual std::string photoshopVersionText(double version);
    virtual std::string paintShopProVersionText(double version);
    virtual ~PSPlugDir() = default;
    virtual void setHostName(const std::string& hostName);
    virtual void setVersion(double version);
    // Keeps `folder` with a trailing backslash; an empty text is refused.
    virtual void setFolder(const std::string& folder);
    virtual void countPlugins(const std::string& folder);
    virtual void setBitDepth(int bitDepth);
    // The name the installer shows for this entry, e.g. "Adobe Photoshop CS4".
    virtual std::string displayName();
    virtual std::string hostName() const;
    virtual double version() const;
    virtual std::string folder() const;
    virtual int fileCount() const;
    virtual int bitDepth() const;

private:
    bool countBelow(const std::string& folder, const std::string& extension, int& count,
                    std::set<std::string>& visited);

    std::string hostName_;
    double version_ = 0;
    std::string folder_;
    int fileCount_ = 0;
    int bitDepth_ = 0;
};

// The preference order: true when `a` is less preferred than `b` (fewer
// modules, then a lower version, then a non-Photoshop entry before a
// Photoshop one).
bool lessPreferred(const PSPlugDir& a, const PSPlugDir& b);

// Least preferred first; entries the order holds equal keep their order.
void sortByPreference(std::vector<PSPlugDir>& entries);

// One distinct folder while choosing: how many entries named it.
struct DirectoryCount {
    std::string folder;
    int hitCount = 0;
    bool isPhotoshop = false;
    double version = 0;  // the largest version given
    int fileCount = 0;
    int bitDepth = 0;
};

class DirectoryBox {
public:
    // Counts one more hit for the entry's folder (exact text).
    void add(const PSPlugDir& entry);
    // The folder with the most hits, the last one added among equals; "" when
    // empty.
    std::string mostHitFolder() const;
    const std::vector<DirectoryCount>& counts() const { return counts_; }

private:
    std::vector<DirectoryCount> counts_;
};

// The folder to install into: one named by several entries wins, otherwise
// the most preferred entry's. "" for no entries or after a reported failure.
std::string getPreferredDirectory(std::vector<PSPlugDir> entries);

}  // namespace dirwarden
