/*
 * Creates and removes the registry keys, INI file and folders of made-up host applications, and
 * holds a string stack that NSIS plug-in exports can be called against. Registry paths begin with
 * a five-character root prefix, which rootOf maps to a hive and every call skips before handing
 * the rest to the registry API. The view64 flag picks the 64-bit view, and false picks the 32-bit
 * view. NsisStack owns a linked list of GlobalAlloc blocks. call hands an export the list's top
 * pointer and a variables buffer, so the export pushes and pops in place, and the destructor frees
 * whatever is left.
 */
#include "fake_hosts.h"

#include <cstring>

namespace dirwarden::test {

namespace {

HKEY rootOf(const std::string& path) {
    // Any prefix other than "HKLM\" falls to HKEY_CURRENT_USER, so a path must start with "HKLM\"
    // or "HKCU\". Both prefixes are five characters long, which is why callers pass path.c_str() +
    // 5.
    return path.compare(0, 5, "HKLM\\") == 0 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

REGSAM viewOf(bool view64) { return view64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY; }

}  // namespace

void createRegistryKey(const std::string& path, bool view64) {
    HKEY key = nullptr;
    // A failed create is ignored: key stays null and nothing is closed.
    RegCreateKeyExA(rootOf(path), path.c_str() + 5, 0, nullptr, 0, KEY_ALL_ACCESS | viewOf(view64),
                    nullptr, &key, nullptr);
    if (key) RegCloseKey(key);
}

void setRegistryText(const std::string& path, const std::string& valueName, const std::string& text,
                     bool view64) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(rootOf(path), path.c_str() + 5, 0, nullptr, 0, KEY_ALL_ACCESS | viewOf(view64),
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    // An empty value name writes the key's default value. The size counts the terminating null, as
    // REG_SZ data needs.
    RegSetValueExA(key, valueName.empty() ? nullptr : valueName.c_str(), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

void removeFakeHosts() {
    const char* keys[] = {"HKLM\\SOFTWARE\\Adobe",        "HKCU\\Software\\Adobe",
                          "HKCU\\Software\\Corel",        "HKCU\\Software\\JASC",
                          "HKCU\\Software\\Megalux",      "HKLM\\SOFTWARE\\Serif",
                          "HKCU\\Software\\Computerinsel", "HKCU\\Software\\dirwarden-test"};
    for (const char* path : keys)
        for (bool view64 : {false, true}) {
            HKEY key = nullptr;
            const std::string text = path;
            // The last backslash splits the path, so "HKCU\Software\Corel" gives the parent
            // "Software" (offset 5 up to cut) and the child "Corel". The child is then deleted
            // through a handle on its parent.
            const size_t cut = text.rfind('\\');
            // A parent missing in this view is skipped rather than treated as an error, so running
            // cleanup twice does no harm.
            if (RegOpenKeyExA(rootOf(text), text.substr(5, cut - 5).c_str(), 0,
                              KEY_ALL_ACCESS | viewOf(view64), &key) != ERROR_SUCCESS)
                continue;
            // The subtree is cleared first, and RegDeleteKeyExA, given the same view flag, then
            // removes the key in that view.
            RegDeleteTreeA(key, text.substr(cut + 1).c_str());
            RegDeleteKeyExA(key, text.substr(cut + 1).c_str(), viewOf(view64), 0);
            RegCloseKey(key);
        }
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    // The INI file in the Windows folder is a host entry that the tests write, so it is deleted
    // along with the keys.
    DeleteFileA((std::string(windows) + "\\ulead32.ini").c_str());
}

std::string makeFolder(const std::string& path, int modules) {
    // Starting the search at offset 3 skips past "C:\". For "C:\dwtest\PS\Plug-ins" this creates
    // "C:\dwtest" and then "C:\dwtest\PS" in turn, and a failure on a folder that already exists
    // is ignored.
    for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
        CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
    CreateDirectoryA(path.c_str(), nullptr);
    for (int i = 0; i < modules; ++i) {
        // Each module is an empty file, and CREATE_ALWAYS truncates any earlier file of the same
        // name.
        HANDLE file = CreateFileA((path + "\\m" + std::to_string(i) + ".8bf").c_str(), GENERIC_WRITE, 0,
                                  nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    return path;
}

void removeTree(const std::string& path) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            const std::string child = path + "\\" + name;
            // A reparse point such as a folder link is removed as a folder without being entered,
            // so a link back up neither loops the recursion nor empties the link's target.
            const bool link = found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !link) removeTree(child);
            else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveDirectoryA(child.c_str());
            else DeleteFileA(child.c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // The folder itself is removed last, once its contents are gone.
    RemoveDirectoryA(path.c_str());
}

// Popping every entry frees each GlobalAlloc block, including any that an export pushed.
NsisStack::~NsisStack() {
    while (top_) pop();
}

void NsisStack::push(const std::string& text) {
    // The block gets 8 bytes beyond the stringSize_ characters of text room, and GPTR zeroes it.
    auto* entry = static_cast<nsis::stack_t*>(GlobalAlloc(GPTR, stringSize_ + 8));
    // lstrcpynA copies at most stringSize_ - 1 characters plus a null, so with size 10 a longer
    // text keeps 9 characters.
    lstrcpynA(entry->text, text.c_str(), stringSize_);
    entry->next = top_;
    top_ = entry;
}

std::string NsisStack::pop() {
    if (!top_) return "";
    nsis::stack_t* entry = top_;
    std::string text = entry->text;
    top_ = entry->next;
    GlobalFree(entry);
    return text;
}

size_t NsisStack::depth() const {
    size_t depth = 0;
    for (nsis::stack_t* entry = top_; entry; entry = entry->next) ++depth;
    return depth;
}

void NsisStack::call(NsisExport function, HWND parent) {
    // The export receives the string size, the variables buffer and the address of top_. Whatever
    // it pushes or pops is therefore what the later pop and depth calls see, and no extra
    // parameters are passed.
    function(parent, stringSize_, variables_.data(), &top_, nullptr);
}

}  // namespace dirwarden::test
