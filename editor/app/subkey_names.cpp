/*
 * Lists a registry key's subkey names by asking for each index in turn until none remain, skipping
 * any index whose name fails to read.
 */
#include "subkey_names.h"

std::vector<std::wstring> SubkeyNames(HKEY key) {
    std::vector<std::wstring> names;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        // RegEnumKeyExW overwrites the length with the name's length, so it is set back to the
        // buffer's size before each call.
        DWORD length = 256;
        const LONG status = RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status == ERROR_SUCCESS) names.emplace_back(name, length);
    }
    return names;
}
