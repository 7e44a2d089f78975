// A registry key opened for as long as the object lives, and the names of
// its subkeys.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class RegistryKey {
public:
    RegistryKey(HKEY root, const std::wstring& path, REGSAM access) {
        if (RegOpenKeyExW(root, path.c_str(), 0, access, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    ~RegistryKey() {
        if (key_) RegCloseKey(key_);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    HKEY get() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }

private:
    HKEY key_ = nullptr;
};

// In the order the registry gives them; a name that cannot be read is passed over.
std::vector<std::wstring> SubkeyNames(HKEY key);
