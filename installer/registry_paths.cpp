/*
 * Reads the registry through path texts that begin "HKLM\" or "HKCU\". openKey splits off the root
 * and opens the rest for reading, and the public helpers build on it. They test keys and values,
 * read string values, and list subkeys. Only regKeyExists and getRegSubKeys report failures; the
 * value readers answer false or "" quietly.
 */
#include "registry_paths.h"

#include <windows.h>

#include "failure_text.h"
#include "registry_key.h"

namespace dirwarden {

namespace {

// Values are read with room for 512 bytes; a longer one counts as missing.
constexpr DWORD kValueRoom = 512;
// A subkey name that does not fit this room fails enumeration and is skipped.
constexpr DWORD kSubKeyNameRoom = 512;

// Paths arrive as NSIS scripts write them: "HKLM\\..." or "HKCU\\...".
RegistryKey openKey(const std::string& path, bool view64) {
    HKEY root = nullptr;
    // The prefix is case-sensitive and must include the backslash, so "hklm\..." or a bare "HKLM"
    // opens nothing.
    if (path.compare(0, 5, "HKLM\\") == 0) root = HKEY_LOCAL_MACHINE;
    else if (path.compare(0, 5, "HKCU\\") == 0) root = HKEY_CURRENT_USER;
    if (!root) return RegistryKey();
    // Example: "HKLM\Software\X" opens "Software\X" under HKEY_LOCAL_MACHINE. KEY_WOW64_64KEY is
    // added only for view64.
    return RegistryKey(root, path.substr(5), KEY_READ | (view64 ? KEY_WOW64_64KEY : 0));
}

bool readValue(const std::string& path, const std::string& valueName, bool view64,
               std::string& text) {
    RegistryKey key = openKey(path, view64);
    if (!key) return false;
    char buffer[kValueRoom + 1] = {};
    // The size leaves out the extra zeroed byte, so a full 512-byte value without its own
    // terminator still ends before that byte.
    DWORD size = kValueRoom;
    DWORD type = 0;
    if (RegQueryValueExA(key.get(), valueName.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
        return false;
    // Only string values carry a folder; the buffer's extra byte ends them.
    text = (type == REG_SZ || type == REG_EXPAND_SZ) ? std::string(buffer) : std::string();
    return true;
}

}  // namespace

bool regKeyExists(const std::string& path, bool view64) {
    try {
        return static_cast<bool>(openKey(path, view64));
    } catch (...) {
        reportCurrentFailure("regKeyExists");
        return false;
    }
}

bool regValueExists(const std::string& path, const std::string& valueName, bool view64) {
    try {
        std::string text;
        return readValue(path, valueName, view64, text);
    } catch (...) {
        return false;
    }
}

std::string regGetValue(const std::string& path, const std::string& valueName, bool view64) {
    try {
        std::string text;
        return readValue(path, valueName, view64, text) ? text : std::string();
    } catch (...) {
        return "";
    }
}

std::vector<std::string> getRegSubKeys(const std::string& path, bool view64) {
    std::vector<std::string> names;
    try {
        RegistryKey key = openKey(path, view64);
        if (!key) return names;
        for (DWORD index = 0;; ++index) {
            char name[kSubKeyNameRoom] = {};
            DWORD length = kSubKeyNameRoom;
            const LONG status =
                RegEnumKeyExA(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
            if (status == ERROR_NO_MORE_ITEMS) break;
            // A failing entry is skipped while the index still advances, so the loop goes on until
            // ERROR_NO_MORE_ITEMS.
            if (status != ERROR_SUCCESS) continue;
            // Each name is reopened in the same view and kept only when that succeeds; a subkey
            // this process cannot open is left out.
            if (regKeyExists(path + "\\" + name, view64)) names.push_back(name);
        }
    } catch (...) {
        reportCurrentFailure("getRegSubKeys");
    }
    // Names gathered before a failure are still answered.
    return names;
}

}  // namespace dirwarden
