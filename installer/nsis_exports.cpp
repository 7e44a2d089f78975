// The installer plug-in's exports. Each remembers the call's stack, takes
// its arguments from it, and leaves its answer there; no failure leaves an
// export.
#include <windows.h>

#include <string>
#include <vector>

#include "failure_text.h"
#include "host_search.h"
#include "index_text.h"
#include "install_detection.h"
#include "nsis_plugin_api.h"
#include "nsis_stack.h"
#include "ps_plug_dir.h"
#include "windows_folder_lister.h"

namespace dirwarden {

namespace {

// Stored by DllMain at process attach and passed to the searches, which load the wait dialog
// resource from this module.
HINSTANCE gModule = nullptr;
// Filled by the populate exports for the library's lifetime, read by the
// Get exports (1-based).
std::vector<PSPlugDir> gDirectoryList;

// Installed as the process-wide folder lister at attach; its static storage keeps it alive for
// every later count.
const WindowsFolderLister gWindowsLister;

// Installed as the failure reporter. The null owner makes this box unowned, unlike the one
// DetectInstallDir shows for its own failures.
void showFailure(const std::string& caption, const std::string& text) {
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

// The entry at a 1-based position given as text, or null.
PSPlugDir* entryAt(const std::string& indexText) {
    // Example: with three entries, "2" gives the second entry. "0", "-1", "4" or text without a
    // leading number all give null.
    const int index = indexFromText(indexText);
    if (index < 1 || static_cast<size_t>(index) > gDirectoryList.size()) return nullptr;
    return &gDirectoryList.at(static_cast<size_t>(index) - 1);
}

// Shared body of the three Get answers. An index out of range answers "" without any report. A
// failure inside the lambda is reported under the routine's name and also answers "".
template <typename Answer>
std::string answerFor(const char* routine, const std::string& indexText, Answer answer) {
    try {
        PSPlugDir* entry = entryAt(indexText);
        return entry ? answer(*entry) : std::string();
    } catch (...) {
        reportCurrentFailure(routine);
        return "";
    }
}

std::string GetDisplayName(const std::string& index) {
    return answerFor("GetDisplayName", index, [](PSPlugDir& entry) { return entry.displayName(); });
}

std::string GetPluginFolder(const std::string& index) {
    return answerFor("GetPluginFolder", index, [](PSPlugDir& entry) { return entry.folder(); });
}

std::string GetBitDepth(const std::string& index) {
    // Any other depth, including the 0 of a default-constructed entry, reads as "0".
    return answerFor("GetBitDepth", index, [](PSPlugDir& entry) -> std::string {
        if (entry.bitDepth() == 32) return "32";
        if (entry.bitDepth() == 64) return "64";
        return "0";
    });
}

// Runs one export's work so that nothing, not even a failure to report a
// failure, reaches the installer.
template <typename Work>
void exportCall(int stringSize, char* variables, nsis::stack_t** stackTop, Work work) {
    // Must run before the work, so popString and pushString act on this call's stack.
    beginCall(stringSize, variables, stackTop);
    try {
        // The empty handler also swallows a failure thrown while a failure was being reported.
        work();
    } catch (...) {
    }
}

}  // namespace

}  // namespace dirwarden

using namespace dirwarden;

// Only process attach does anything; every other notification just answers TRUE.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        gModule = instance;
        useFolderLister(&gWindowsLister);
        useFailureReporter(showFailure);
    }
    return TRUE;
}

NSIS_EXPORT(NSISDetectPreviousInstall) {
    exportCall(string_size, variables, stacktop, [&] {
        // The arguments are popped as key path, value name, product name, so the script pushes
        // them in the reverse order.
        const std::string keyPath = popString();
        const std::string valueName = popString();
        const std::string productName = popString();
        std::string answer;
        // A failure still leaves "" to push, so every call leaves exactly one answer on the stack.
        try {
            answer = detectPreviousInstall(hwndParent, keyPath, valueName, productName);
        } catch (...) {
        }
        pushString(answer);
    });
}

NSIS_EXPORT(NSISDetectPhotoshopDirectory) {
    exportCall(string_size, variables, stacktop, [&] {
        // The suffix is appended even when DetectInstallDir answers "" after a failure it
        // reported.
        const std::string defaultFolder = popString();
        const std::string suffix = popString();
        pushString(DetectInstallDir(gModule, hwndParent, defaultFolder) + suffix);
    });
}

NSIS_EXPORT(NSISPopulateDirectoriesSingle) {
    // The populate exports add to gDirectoryList without clearing it. Repeated calls put more
    // entries in front and shift the 1-based indexes that the Get exports see. No populate export
    // pushes an answer.
    exportCall(string_size, variables, stacktop,
               [&] { populateDirectories(gModule, hwndParent, true, false, gDirectoryList); });
}

NSIS_EXPORT(NSISPopulateDirectoriesSingle64) {
    exportCall(string_size, variables, stacktop,
               [&] { populateDirectories(gModule, hwndParent, true, true, gDirectoryList); });
}

NSIS_EXPORT(NSISPopulateDirectoriesMultiple) {
    exportCall(string_size, variables, stacktop,
               [&] { populateDirectories(gModule, hwndParent, false, false, gDirectoryList); });
}

NSIS_EXPORT(NSISGetDisplayName) {
    // Pops one index text and pushes exactly one answer, "" when the index is out of range.
    exportCall(string_size, variables, stacktop, [] { pushString(GetDisplayName(popString())); });
}

NSIS_EXPORT(NSISGetPluginFolder) {
    exportCall(string_size, variables, stacktop, [] { pushString(GetPluginFolder(popString())); });
}

NSIS_EXPORT(NSISGetBitDepth) {
    exportCall(string_size, variables, stacktop, [] { pushString(GetBitDepth(popString())); });
}
