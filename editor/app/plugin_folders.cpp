/*
 * Gathers the folders to search for filter modules, as narrow strings: first the InstallPath value
 * of each subkey under four fixed registry roots, in the listed order, then each direct subfolder
 * of the folder holding the running program. Missing keys, values of other types and failed
 * lookups are skipped without a message, so the result may be empty, and duplicates are kept.
 */
#include "plugin_folders.h"

#include "registry_key.h"
#include "subkey_names.h"
#include "wide_text.h"

#include <windows.h>

#include <memory>

namespace {

// The first query gets the type and byte size, the second fills the buffer. One spare character
// ensures a null even when the stored value has none, and the resize trims at the first null:
// "C:\Tools" stored with its null is 18 bytes, a 10-character buffer, trimmed to 8. An expandable
// value comes back unexpanded.
std::wstring installPath(HKEY key) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, L"InstallPath", nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, L"InstallPath", nullptr, nullptr, reinterpret_cast<BYTE*>(value.data()), &size) !=
        ERROR_SUCCESS)
        return {};
    value.resize(wcsnlen(value.c_str(), value.size()));
    return value;
}

// Each product key is opened from the root by its full path, not relative to the open parent key.
void appendInstallPaths(HKEY root, const std::wstring& path, std::vector<std::string>& folders) {
    RegistryKey key(root, path, KEY_READ);
    if (!key) return;
    for (const std::wstring& name : SubkeyNames(key.get())) {
        RegistryKey product(root, path + L"\\" + name, KEY_READ);
        if (!product) continue;
        const std::wstring folder = installPath(product.get());
        if (!folder.empty()) folders.push_back(pshost::narrow(folder));
    }
}

struct FindCloser {
    void operator()(HANDLE h) const { FindClose(h); }
};

}  // namespace

std::vector<std::string> CollectPluginFolders() {
    std::vector<std::string> folders;
    const struct {
        HKEY root;
        const wchar_t* key;
    } roots[] = {
        {HKEY_LOCAL_MACHINE, L"SOFTWARE\\corvanthelmist"},
        {HKEY_CURRENT_USER, L"SOFTWARE\\Ostrelwerk"},
        {HKEY_CURRENT_USER, L"SOFTWARE\\Brackenfold"},
        {HKEY_LOCAL_MACHINE, L"SOFTWARE\\Brackenfold"},
    };
    for (const auto& r : roots) appendInstallPaths(r.root, r.key, folders);

    wchar_t program[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    // A length equal to MAX_PATH means the path was cut short, so the folder scan is skipped but
    // the registry folders are still returned.
    if (length == 0 || length == MAX_PATH) return folders;
    std::wstring folder(program, length);
    // The trailing separator is kept so that both the search pattern and each found name can
    // simply be appended.
    folder.erase(folder.find_last_of(L"\\/") + 1);
    WIN32_FIND_DATAW found;
    std::unique_ptr<void, FindCloser> search(FindFirstFileW((folder + L"*").c_str(), &found));
    // INVALID_HANDLE_VALUE is not null, so the holder would pass it to FindClose; releasing it
    // first avoids that call.
    if (search.get() == INVALID_HANDLE_VALUE) {
        search.release();
        return folders;
    }
    do {
        const std::wstring name = found.cFileName;
        // Only direct subfolders are taken, with no descent and no trailing separator; the "." and
        // ".." entries name the folder itself and its parent.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L"..")
            folders.push_back(pshost::narrow(folder + name));
    } while (FindNextFileW(search.get(), &found));
    return folders;
}
