// Registry keys and folders of made-up host applications, written into the
// test's Wine prefix and taken away again, and an NSIS string stack built
// the way an x86-ansi installer builds it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "nsis_plugin_api.h"

namespace dirwarden::test {

// "HKLM\..." or "HKCU\..." as the plug-in reads them; `view64` writes into
// the 64-bit view.
void setRegistryText(const std::string& path, const std::string& valueName, const std::string& text,
                     bool view64 = false);
void createRegistryKey(const std::string& path, bool view64 = false);
// Removes every key and file a test of the host search may have made.
void removeFakeHosts();

// A folder holding `modules` filter modules (named m0.8bf, ...).
std::string makeFolder(const std::string& path, int modules = 0);
void removeTree(const std::string& path);

using NsisExport = void(__cdecl*)(HWND, int, char*, nsis::stack_t**, nsis::extra_parameters*);

class NsisStack {
public:
    explicit NsisStack(int stringSize = 1024) : stringSize_(stringSize) {}
    ~NsisStack();
    NsisStack(const NsisStack&) = delete;
    NsisStack& operator=(const NsisStack&) = delete;

    void push(const std::string& text);
    // "" when empty, as the installer's own Pop leaves an error instead.
    std::string pop();
    size_t depth() const;
    void call(NsisExport function, HWND parent = nullptr);

private:
    int stringSize_;
    nsis::stack_t* top_ = nullptr;
    std::vector<char> variables_ = std::vector<char>(1024 * 25);
};

}  // namespace dirwarden::test
