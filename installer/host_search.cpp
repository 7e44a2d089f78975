/*
 * Gathers the plug-in folders of several image editors as PSPlugDir entries whose plug-ins are
 * counted when each entry is made. Most folders come from registry values; one editor's come from
 * an ini file in the Windows folder. Each Get…Directories routine runs through guarded, so an
 * exception is reported under the routine's name and whatever was found before it is still
 * returned. populateDirectories shows a wait dialog and runs the searches in a fixed order,
 * putting each result in front of the list. search64 limits it to two 64-bit searches, and single
 * asks the versioned searches for fewer values.
 */
#include "host_search.h"

#include <cstdio>
#include <functional>
#include <memory>

#include "failure_text.h"
#include "key_version.h"
#include "registry_paths.h"
#include "ulead_ini.h"
#include "wait_dialog.h"

namespace dirwarden {

namespace {

using Found = std::vector<PSPlugDir>;

// Runs one search, keeping what it found before a failure.
Found guarded(const char* routine, const std::function<void(Found&)>& search) {
    // search fills this same vector, so entries pushed before a throw survive it.
    Found found;
    try {
        search(found);
    } catch (...) {
        reportCurrentFailure(routine);
    }
    return found;
}

void append(Found& to, const Found& more) { to.insert(to.end(), more.begin(), more.end()); }
// The new block goes ahead of the existing entries while keeping its own order.
void prepend(Found& to, const Found& more) { to.insert(to.begin(), more.begin(), more.end()); }

PSPlugDir countedEntry(const std::string& hostName, double version, const std::string& folder,
                       int bitDepth) {
    // The third argument is passed empty and the folder is set afterwards. Counting then uses the
    // entry's own folder() rather than the raw registry text.
    PSPlugDir entry(hostName, static_cast<float>(version), "", bitDepth);
    entry.setFolder(folder);
    entry.countPlugins(entry.folder());
    return entry;
}

// Photoshop and Elements keep one "PluginPath" per version key; a later
// version's entries go in front of the earlier ones'.
void versionedPluginPaths(Found& found, const std::string& baseKey, const std::string& hostName,
                          bool multiple, bool search64, double lowestVersion) {
    // Keys with a version below lowestVersion are skipped. Each version's entries are prepended,
    // so the last key getRegSubKeys lists ends up first.
    for (const std::string& name : getRegSubKeys(baseKey, search64)) {
        const double version = versionFromKeyName(name);
        if (version < lowestVersion) continue;
        const std::string versionKey = baseKey + "\\" + name;
        Found ofVersion =
            GetGenericDirectories(versionKey + "\\PluginPath", "", hostName, version, search64);
        // With multiple, a PluginPath value directly under the version key is added after the
        // default value of its PluginPath subkey.
        if (multiple)
            append(ofVersion, GetGenericDirectories(versionKey, "PluginPath", hostName, version, search64));
        prepend(found, ofVersion);
    }
}

std::string windowsDirectory() {
    char folder[MAX_PATH + 1] = {};
    // A length of 0 means failure, and one at or above MAX_PATH means the buffer was too short.
    // Either case returns an empty string, which the callers treat as no Windows folder.
    const UINT length = GetWindowsDirectoryA(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::string(folder, length) : std::string();
}

std::string fileText(const std::string& path) {
    // fclose runs on every return, and a file that cannot be opened gives empty text.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    std::string text;
    if (!file) return text;
    char chunk[4096];
    // Appends 4096-byte chunks until fread returns 0, at end of file or on a read error.
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) text.append(chunk, got);
    return text;
}

}  // namespace

Found GetGenericDirectories(const std::string& path, const std::string& valueName,
                            const std::string& hostName, double version, bool search64) {
    return guarded("GetGenericDirectories", [&](Found& found) {
        // A missing key, a missing value or an empty value adds nothing. The bit depth of the
        // entry follows the registry view searched.
        if (!regKeyExists(path, search64) || !regValueExists(path, valueName, search64)) return;
        const std::string folder = regGetValue(path, valueName, search64);
        if (folder.empty()) return;
        found.push_back(countedEntry(hostName, version, folder, search64 ? 64 : 32));
    });
}

Found GetPhotoshopDirectories(bool multiple, bool search64) {
    return guarded("GetPhotoshopDirectories", [&](Found& found) {
        // The 64-bit builds began with version 11.
        versionedPluginPaths(found, "HKLM\\SOFTWARE\\Adobe\\Photoshop", "Photoshop", multiple,
                             search64, search64 ? 11 : 0);
    });
}

Found GetPhotoshopElementsDirectories(bool multiple) {
    return guarded("GetPhotoshopElementsDirectories", [&](Found& found) {
        versionedPluginPaths(found, "HKLM\\SOFTWARE\\Adobe\\Photoshop Elements",
                             "Photoshop Elements", multiple, false, 0);
        // Per-user PlugInDirectory values are read only with multiple; each is prepended ahead of
        // the machine-wide ones.
        if (!multiple) return;
        const std::string userKey = "HKCU\\Software\\Adobe\\Photoshop Elements";
        for (const std::string& name : getRegSubKeys(userKey, false))
            prepend(found, GetGenericDirectories(userKey + "\\" + name, "PlugInDirectory",
                                                 "Photoshop Elements", versionFromKeyName(name), false));
    });
}

Found GetCorelPSPDirectories() {
    return guarded("GetCorelPSPDirectories", [&](Found& found) {
        // Both key spellings are read in the 32-bit view, and the later spelling in the 64-bit
        // view too. The PlugIns\0 Dir value of each subkey is appended in that order.
        const struct {
            const char* key;
            bool view64;
        } places[] = {{"HKCU\\Software\\Corel\\Paint Shop Pro", false},
                      {"HKCU\\Software\\Corel\\PaintShop Pro", false},
                      {"HKCU\\Software\\Corel\\PaintShop Pro", true}};
        for (const auto& place : places)
            for (const std::string& name : getRegSubKeys(place.key, place.view64))
                append(found, GetGenericDirectories(std::string(place.key) + "\\" + name +
                                                        "\\FileLocations\\PlugIns\\0",
                                                    "Dir", "Paint Shop Pro",
                                                    versionFromKeyName(name), place.view64));
    });
}

Found GetPSPDirectories(bool multiple) {
    return guarded("GetPSPDirectories", [&](Found& found) {
        const std::string jascKey = "HKCU\\Software\\JASC";
        for (const std::string& name : getRegSubKeys(jascKey, false)) {
            // The key must be at least 16 characters and begin with the 14-character product name.
            // "Paint Shop Pro 7" thus hands "7", from position 15, to versionFromKeyName.
            if (name.size() < 16 || name.compare(0, 14, "Paint Shop Pro") != 0) continue;
            // A failure in one JASC subkey is reported under its own caption, and the loop goes on
            // with the next subkey.
            try {
                const std::string filterKey = jascKey + "\\" + name + "\\ImageProcessingFilter";
                const double version = versionFromKeyName(name.substr(15));
                // With multiple, Directory1 to Directory3 are read; otherwise only Directory1.
                const int values = multiple ? 3 : 1;
                for (int i = 1; i <= values; ++i)
                    append(found, GetGenericDirectories(filterKey, "Directory" + std::to_string(i),
                                                        "Paint Shop Pro", version, false));
            } catch (...) {
                reportCurrentFailure("Jasc Section");
            }
        }
    });
}

Found GetModernPSPDirectories(const std::string& plugInsKey, double version) {
    return guarded("GetModernPSPDirectories", [&](Found& found) {
        const std::vector<std::string> names = getRegSubKeys(plugInsKey, false);
        // Only the first listed subkey is read, and with none there is nothing to add.
        if (names.empty()) return;
        append(found, GetGenericDirectories(plugInsKey + "\\" + names.front(), "Dir",
                                            "Paint Shop Pro", version, false));
    });
}

Found GetUleadDirectories() {
    return guarded("GetUleadDirectories", [&](Found& found) {
        const std::string windows = windowsDirectory();
        if (windows.empty()) return;
        const std::string text = fileText(windows + "\\ulead32.ini");
        // An unreadable ini arrives as empty text of size 0. Every folder it lists gets version
        // 0.0 and 32 bits.
        for (const std::string& folder : uleadPluginFolders(text.data(), text.size()))
            found.push_back(countedEntry("Photoimpact", 0.0, folder, 32));
    });
}

Found GetPhotoLineDirectories(bool search64) {
    return guarded("GetPhotoLineDirectories", [&](Found& found) {
        const std::string key = "HKCU\\Software\\Computerinsel\\PhotoLine\\Settings";
        if (!regKeyExists(key, search64)) return;
        // The value starts with four characters of its own before the folder.
        const std::string value = regGetValue(key, "PlugInPathNew1", false);
        if (value.size() <= 4) return;
        found.push_back(countedEntry(search64 ? "PhotoLine 64" : "PhotoLine 32", 10.5,
                                     value.substr(4), search64 ? 64 : 32));
    });
}

void populateDirectories(HINSTANCE module, HWND parent, bool single, bool search64,
                         std::vector<PSPlugDir>& list) {
    // If the dialog cannot be made, no search runs and list stays as it was.
    WaitDialog wait(module, parent);
    if (!wait) return;
    wait.setText("Please wait...");
    const bool multiple = !single;
    // Each status is shown before its search runs. Because the result is prepended, later searches
    // end up ahead of earlier ones and of anything list already held.
    const auto run = [&](const char* status, const std::function<Found()>& search) {
        wait.setText(status);
        prepend(list, search());
    };
    // The 64-bit pass runs PhotoLine and then Photoshop, so Photoshop's 64-bit folders come first,
    // and it returns before any 32-bit search.
    if (search64) {
        run("Searching for Computerinsel PhotoLine 64 Plug-in Folders...",
            [] { return GetPhotoLineDirectories(true); });
        run("Searching for Adobe Photoshop 64-bit Plug-in Folders...",
            [&] { return GetPhotoshopDirectories(multiple, true); });
        return;
    }
    run("Searching for Adobe Photoshop Plug-in Folders...",
        [&] { return GetPhotoshopDirectories(multiple, false); });
    run("Searching for Adobe Photoshop Elements Plug-in Folders...",
        [&] { return GetPhotoshopElementsDirectories(multiple); });
    run("Searching for Corel Paint Shop Pro Plug-in Folders...", [] { return GetCorelPSPDirectories(); });
    run("Searching for Jasc Paint Shop Pro Plug-in Folders...",
        [&] { return GetPSPDirectories(multiple); });
    run("Searching for Jasc Paint Shop Pro 8 Plug-in Folders...", [] {
        return GetModernPSPDirectories("HKCU\\Software\\JASC\\Paint Shop Pro 8\\FileLocations\\PlugIns", 8.0);
    });
    run("Searching for Jasc Paint Shop Pro 9 Plug-in Folders...", [] {
        return GetModernPSPDirectories("HKCU\\Software\\JASC\\Paint Shop Pro 9\\FileLocations\\PlugIns", 9.0);
    });
    run("Searching for Jasc Paint Shop Pro Studio Plug-in Folders...", [] {
        return GetModernPSPDirectories(
            "HKCU\\Software\\Jasc\\Paint Shop Pro Studio 1\\FileLocations\\PlugIns", 1.0);
    });
    // Two keys are merged into one result, Ultimate FX before Ultimate Paint.
    run("Searching for Ultimate FX/Paint Plug-in Folders...", [] {
        Found found = GetGenericDirectories("HKCU\\Software\\Megalux\\UFX\\Preferences", "AdobeLoc",
                                            "Megalux Ultimate FX", 1.0, false);
        append(found, GetGenericDirectories("HKCU\\Software\\Megalux\\UP\\Preferences", "AdobeLoc999",
                                            "JTL Ultimate Paint", 2.0, false));
        return found;
    });
    run("Searching for Serif PhotoPlus 6.0 Plug-in Folders...", [] {
        return GetGenericDirectories("HKLM\\SOFTWARE\\Serif\\PhotoPlus\\6.0\\Directories",
                                     "PluginRootDir", "Serif PhotoPlus 6.0", 6.0, false);
    });
    run("Searching for Ulead Photoimpact Plug-in Folders...", [] { return GetUleadDirectories(); });
    // This search runs last, so the 32-bit PhotoLine folder heads the list.
    run("Searching for Computerinsel PhotoLine 32 Plug-in Folders...",
        [] { return GetPhotoLineDirectories(false); });
}

}  // namespace dirwarden
