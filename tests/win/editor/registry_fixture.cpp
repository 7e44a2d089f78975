/*
 * Writes an InstallPath value naming a plug-in folder under each of three registry keys on
 * construction, and deletes those keys on destruction. Two local-machine keys name the same filter
 * module folder, and one current-user key names the test filters' folder.
 */
#include "registry_fixture.h"

#include <windows.h>

namespace vel::test {
namespace {

struct Entry {
    HKEY root;
    const wchar_t* key;
    const wchar_t* folder;
};
const Entry kEntries[] = {
    {HKEY_LOCAL_MACHINE, L"SOFTWARE\\corvanthelmist\\Stillroom Test A", FILTER_MODULE_DIR},
    {HKEY_LOCAL_MACHINE, L"SOFTWARE\\corvanthelmist\\Stillroom Test B", FILTER_MODULE_DIR},
    {HKEY_CURRENT_USER, L"SOFTWARE\\Ostrelwerk\\Stillroom Test", TEST_FILTERS_DIR},
};

}  // namespace

PluginFolders::PluginFolders() {
    for (const Entry& e : kEntries) {
        HKEY key = nullptr;
        // A key that cannot be created is skipped, so the remaining entries are still registered.
        if (RegCreateKeyExW(e.root, e.key, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) continue;
        // The size counts the terminating null, as a REG_SZ value needs: a 10-character folder
        // gives 22 bytes.
        RegSetValueExW(key, L"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(e.folder),
                       static_cast<DWORD>((wcslen(e.folder) + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
}

PluginFolders::~PluginFolders() {
    for (const Entry& e : kEntries) RegDeleteKeyW(e.root, e.key);
}

}  // namespace vel::test
