/*
 * Detects an earlier installation from a registry value, and chooses the plug-in folder to install
 * into. To choose the folder, it asks whether to search, runs the search when the user agrees, and
 * falls back to one default entry. On the normal path, getPreferredDirectory therefore always
 * receives at least one candidate, so it never answers "" for lack of entries.
 */
#include "install_detection.h"

#include <vector>

#include "failure_text.h"
#include "host_search.h"
#include "install_messages.h"
#include "registry_paths.h"

namespace dirwarden {

std::string detectPreviousInstall(HWND owner, const std::string& keyPath,
                                  const std::string& valueName, const std::string& productName) {
    // Checked first so the notice appears only when there really is an earlier installation. Both
    // reads use the default registry view.
    if (!regValueExists(keyPath, valueName, false)) return "";
    MessageBoxA(owner, previousInstallText(productName).c_str(),
                previousInstallCaption(productName).c_str(), MB_OK | MB_ICONINFORMATION);
    return regGetValue(keyPath, valueName, false);
}

std::string DetectInstallDir(HINSTANCE module, HWND owner, const std::string& defaultFolder) {
    try {
        std::vector<PSPlugDir> found;
        if (MessageBoxA(owner, kSearchQuestionText, kSearchQuestionCaption, MB_YESNO | MB_ICONQUESTION) ==
            IDYES) {
            // Passing single as false makes the search also take the hosts' additional folders;
            // only 32-bit hosts are looked for.
            populateDirectories(module, owner, false, false, found);
            if (found.empty()) MessageBoxA(owner, kNoHostText, kNoHostCaption, MB_OK | MB_ICONWARNING);
        }
        // The default is answered exactly as the script gave it.
        if (found.empty()) found.emplace_back("Default", 0.0f, defaultFolder, 32);
        // A lone default entry survives the sort unchanged, so its folder is answered as given.
        sortByPreference(found);
        return getPreferredDirectory(found);
    } catch (...) {
        // Owned by the installer's window, unlike the searches' reports.
        const std::string text = currentFailureText();
        MessageBoxA(owner, text.c_str(), "C++ Exception: DetectInstallDir", MB_OK | MB_ICONERROR);
        return "";
    }
}

}  // namespace dirwarden
