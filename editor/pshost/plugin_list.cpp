/*
 * Builds the list of filter entries found in module files. AddFolder searches a folder for *.8BF
 * files, optionally descending into subfolders, and AddModule reads each file and hands it to
 * readModuleEntries, which pulls entries from its PE resources. AddModule then converts the
 * entries' texts to UTF-8 and keeps them. The whole list is sorted by category and then by name
 * once a folder scan ends.
 */
#include "plugin_list.h"

#include "pe_resources.h"

#include <algorithm>

namespace pshost {
namespace {

// Widens each byte of the name to one UTF-16 unit to make a named resource type.
pe::ResourceKey typeKey(const char* name) {
    return pe::ResourceKey::named(std::u16string(name, name + std::char_traits<char>::length(name)));
}

// Linear scan; the first resource of this type with the numeric name `id` is returned.
const pe::Resource* findResource(const pe::ResourceDirectory& dir, const pe::ResourceKey& type, std::uint16_t id) {
    for (const pe::Resource& r : dir.resources)
        if (r.type == type && r.name == pe::ResourceKey::number(id)) return &r;
    return nullptr;
}

}  // namespace

std::vector<TPSPluginInfo> readModuleEntries(std::span<const std::uint8_t> image, const std::string& fileName,
                                             const ModuleMachine& machine) {
    std::vector<TPSPluginInfo> entries;
    const pe::ResourceDirectory dir = pe::readResources(image);
    // A module built for another processor yields no entries, even when it holds property lists.
    if (dir.machine != machine.machine) return entries;
    std::vector<pe::ResourceKey> seen;
    for (const pe::Resource& pipl : pe::resourcesOfType(dir, typeKey("PIPL"))) {
        // A module may carry one property list in several languages: it is
        // still one filter, described by its first copy.
        if (std::find(seen.begin(), seen.end(), pipl.name) != seen.end()) continue;
        seen.push_back(pipl.name);
        TPSPluginInfo info;
        info.FileName = fileName;
        readPropertyList(pipl.data, info);
        // Replaces the entry point readPropertyList took from 'wx86' with the one under the host's
        // own key, so a 64-bit host gets "" when the list names no '8664' entry.
        info.EntryPoint = readEntryPointProperty(pipl.data, machine.entryKey);
        entries.push_back(std::move(info));
    }
    // The older resource pairs are read only when no property list was found.
    if (!entries.empty()) return entries;

    const pe::ResourceKey pimi = typeKey("PIMI");
    const pe::ResourceKey filterName = typeKey("_8BFM");
    // Ids count up from 1 until either resource of a pair is missing; both texts start at byte 2,
    // and id 3 gets the entry point "ENTRYPOINT3".
    for (std::uint32_t id = 1; id <= 0xFFFF; ++id) {
        const pe::Resource* category = findResource(dir, pimi, static_cast<std::uint16_t>(id));
        const pe::Resource* name = findResource(dir, filterName, static_cast<std::uint16_t>(id));
        if (!category || !name) break;
        TPSPluginInfo info;
        info.FileName = fileName;
        info.Name = zeroTerminatedText(name->data, 2);
        info.Category = zeroTerminatedText(category->data, 2);
        info.EntryPoint = "ENTRYPOINT" + std::to_string(id);
        entries.push_back(std::move(info));
    }
    return entries;
}

TPSPluginList::TPSPluginList(ModuleFileSystem& files, ModuleMachine machine) : files_(files), machine_(machine) {}

void TPSPluginList::AddModule(const std::string& fileName) {
    // Set before reading, so it names the last module tried even when the file could not be read.
    currentModule_ = fileName;
    std::vector<std::uint8_t> image;
    if (!files_.readFile(fileName, image)) return;  // unreadable modules are passed over silently
    for (TPSPluginInfo& info : readModuleEntries(image, currentModule_, machine_)) {
        // Only these three texts are converted; EntryPoint and EnableInfo stay as stored.
        info.Name = files_.ansiToUtf8(info.Name);
        info.Category = files_.ansiToUtf8(info.Category);
        info.ColorPickerID = files_.ansiToUtf8(info.ColorPickerID);
        entries_.push_back(std::make_unique<TPSPluginInfo>(std::move(info)));
    }
}

void TPSPluginList::AddFolder(std::string path, bool recursive) {
    // Sorts once after the whole tree rather than at each level; the sort also covers entries
    // added earlier.
    addFolderUnsorted(std::move(path), recursive);
    sort();
}

void TPSPluginList::addFolderUnsorted(std::string path, bool recursive) {
    // Adds the separator unless the path is empty or one character long, so an empty path searches
    // "*.8BF" as given.
    if (path.size() > 1 && path.back() != '\\') path += '\\';
    for (const ModuleFileSystem::Match& m : files_.find(path + "*.8BF")) {
        if (m.isVolumeLabel || m.isDirectory) continue;
        AddModule(path + m.name);
    }
    if (!recursive) return;
    for (const ModuleFileSystem::Match& m : files_.find(path + "*.*")) {
        // Names starting with '.' are skipped, which excludes the "." and ".." entries and keeps
        // the recursion from looping.
        if (!m.isDirectory || m.name.empty() || m.name[0] == '.') continue;
        addFolderUnsorted(path + m.name, true);
    }
}

// Stable, so entries with equal category and name keep the order they were found in.
void TPSPluginList::sort() {
    // byte by byte, so upper case sorts before lower case
    auto byteLess = [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
    };
    std::stable_sort(entries_.begin(), entries_.end(), [&](const auto& a, const auto& b) {
        if (a->Category != b->Category) return byteLess(a->Category, b->Category);
        return byteLess(a->Name, b->Name);
    });
}

}  // namespace pshost
