// The filter modules found in folders: one TPSPluginInfo per property list.
#pragma once

#include "pe_resources.h"
#include "plugin_info.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pshost {

// The modules a host can run: those built for its processor, entered by the
// function their property list names under that processor's key. A module
// of another machine type could never be loaded, so it is not listed.
struct ModuleMachine {
    std::uint16_t machine;   // the PE file header's machine field
    std::uint32_t entryKey;  // property key of the entry point, first character most significant
};
inline constexpr ModuleMachine kI386Modules{pe::kMachineI386, 0x77783836};    // 'wx86'
inline constexpr ModuleMachine kAmd64Modules{pe::kMachineAmd64, 0x38363634};  // '8664'

// How the list sees the platform. Paths use backslashes as the editor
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
    // Property lists hold their texts in the system's ANSI code page; the
    // editor holds UTF-8 everywhere. Converts one text of a property list.
    virtual std::string ansiToUtf8(const std::string& text) = 0;
};

class TPSPluginList {
public:
    TPSPluginList(ModuleFileSystem& files, ModuleMachine machine);

    void AddFolder(std::string path, bool recursive);
    void AddModule(const std::string& fileName);
    const TPSPluginInfo& Items(int index) const { return *entries_.at(static_cast<std::size_t>(index)); }
    int Count() const { return static_cast<int>(entries_.size()); }
    void Clear() { entries_.clear(); }

private:
    void addFolderUnsorted(std::string path, bool recursive);
    void sort();

    ModuleFileSystem& files_;
    ModuleMachine machine_;
    std::string currentModule_;
    std::vector<std::unique_ptr<TPSPluginInfo>> entries_;
};

// The entries one module file holds, in resource-directory order: one per
// "PIPL" resource, or the older "PIMI"/"_8BFM" pairs when there is none;
// nothing when the image is built for another machine than `machine`.
// Texts are as stored (the list converts them).
std::vector<TPSPluginInfo> readModuleEntries(std::span<const std::uint8_t> image, const std::string& fileName,
                                             const ModuleMachine& machine);

}  // namespace pshost
