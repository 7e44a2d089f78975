// The filter modules found in folders: one TPSPluginInfo per property list.
#pragma once

#include "plugin_info.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pshost {

// How the list sees the file system. Paths use backslashes as the editor
// holds them; Windows answers with its own file search, tests with a fake.
class ModuleFileSystem {
public:
    struct Match {
        std::string name;  // file or folder name, no path
        bool isDirectory = false;
        bool isVolumeLabel = false;
    };
    virtual ~ModuleFileSystem() = default;
    // Matches of a pattern such as "C:\Plug-ins\*.8BF" (hidden, system and
    // read-only files included), in the order the platform's search gives.
    virtual std::vector<Match> find(const std::string& pattern) = 0;
    // The whole file; false when it cannot be read.
    virtual bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes) = 0;
};

class TPSPluginList {
public:
    explicit TPSPluginList(ModuleFileSystem& files);

    void AddFolder(std::string path, bool recursive);
    void AddModule(const std::string& fileName);
    const TPSPluginInfo& Items(int index) const { return *entries_.at(static_cast<std::size_t>(index)); }
    int Count() const { return static_cast<int>(entries_.size()); }
    void Clear() { entries_.clear(); }

private:
    void addFolderUnsorted(std::string path, bool recursive);
    void sort();

    ModuleFileSystem& files_;
    std::string currentModule_;
    std::vector<std::unique_ptr<TPSPluginInfo>> entries_;
};

// The entries one module file holds, in resource-directory order: one per
// "PIPL" resource, or the older "PIMI"/"_8BFM" pairs when there is none.
std::vector<TPSPluginInfo> readModuleEntries(std::span<const std::uint8_t> image, const std::string& fileName);

}  // namespace pshost
