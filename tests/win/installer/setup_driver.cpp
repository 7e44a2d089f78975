// Drives one interactive run of the product installer as a user would: it
// answers dirwarden's search question with Yes, waits for the folder page,
// checks the folder and host list it shows, lets the caller take a
// screenshot, then cancels setup.
// Usage: setup_driver READY_FILE DONE_FILE, with SETUP_EXE, SETUP_EXPECTED_FOLDER
// and SETUP_EXPECTED_HOST (a line of the page's host list) in the environment.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "waiting.h"

namespace {

struct Found {
    DWORD process;
    std::function<bool(HWND)> accept;
    HWND window = nullptr;
};

std::string text(HWND window) {
    char buffer[4096] = {};
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer),
                        SMTO_ABORTIFHUNG, 2000, nullptr);
    return buffer;
}

BOOL CALLBACK visit(HWND window, LPARAM parameter) {
    auto* found = reinterpret_cast<Found*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == found->process && IsWindowVisible(window) && found->accept(window)) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

// A visible top-level window of `process` that `accept` likes, waited for.
HWND waitForWindow(DWORD process, const std::function<bool(HWND)>& accept, int seconds) {
    Found found{process, accept};
    const auto came = vel::test::waitFor("a window of setup", [&] {
        EnumWindows(visit, reinterpret_cast<LPARAM>(&found));
        return found.window != nullptr;
    }, std::chrono::seconds(seconds));
    return came ? found.window : nullptr;
}

// The installer's inner page holds the folder edit (1019) and the top text (1006).
struct ItemSearch {
    int id;
    HWND found;
};

BOOL CALLBACK visitChild(HWND child, LPARAM parameter) {
    auto* search = reinterpret_cast<ItemSearch*>(parameter);
    if (GetDlgCtrlID(child) == search->id && IsWindowVisible(child)) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

HWND findPageItem(HWND setup, int id) {
    ItemSearch search{id, nullptr};
    EnumChildWindows(setup, visitChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void press(HWND dialog, int button) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

bool fileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

int fail(const char* what, const std::string& detail = "") {
    std::printf("setup_driver: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const char* setupExe = std::getenv("SETUP_EXE");
    const char* expectedFolder = std::getenv("SETUP_EXPECTED_FOLDER");
    const char* expectedHost = std::getenv("SETUP_EXPECTED_HOST");
    if (argc != 3 || !setupExe || !expectedFolder || !expectedHost)
        return fail("usage: setup_driver READY DONE, with SETUP_EXE, SETUP_EXPECTED_FOLDER, SETUP_EXPECTED_HOST set");
    const char* readyFile = argv[1];
    const char* doneFile = argv[2];
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    std::string command = std::string("\"") + setupExe + "\"";
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child))
        return fail("setup did not start");
    const DWORD process = child.dwProcessId;

    HWND question = waitForWindow(process, [](HWND w) { return text(w) == "Search for plug-in folder?"; }, 60);
    if (!question) return fail("no search question");
    press(question, IDYES);

    // NSIS captions its window "Velutine 2 Setup " (with a blank).
    const auto isSetup = [](HWND w) { return text(w).rfind("Velutine 2 Setup", 0) == 0; };
    HWND setup = waitForWindow(process, [&](HWND w) { return isSetup(w) && !GetDlgItem(w, 0xFFFF); }, 60);
    if (!setup) {
        waitForWindow(process, [](HWND w) { std::printf("window '%s' seen\n", text(w).c_str()); return false; }, 1);
        return fail("no setup window");
    }
    HWND folderEdit = nullptr;
    if (!vel::test::waitFor("the folder page", [&] { return (folderEdit = findPageItem(setup, 1019)) != nullptr; }))
        return fail("no folder page");
    // The page's texts are set as it is shown: wait for the folder the
    // search should find, and report what stands there when it never comes.
    std::string folder, topText;
    vel::test::waitFor("the folder page's texts", [&] {
        folder = text(folderEdit);
        topText = text(findPageItem(setup, 1006));
        return folder == expectedFolder && topText.find(expectedHost) != std::string::npos;
    });
    int status = 0;
    if (folder != expectedFolder) status = fail("folder page shows", folder);
    if (topText.find(expectedHost) == std::string::npos) status = fail("host list reads", topText);

    HANDLE ready = CreateFileA(readyFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(ready);
    vel::test::waitFor("the screenshot's done file", [&] { return fileExists(doneFile); });

    press(setup, IDCANCEL);
    if (HWND sure = waitForWindow(process, [&](HWND w) { return isSetup(w) && GetDlgItem(w, 0xFFFF); }, 10))
        press(sure, IDYES);
    if (WaitForSingleObject(child.hProcess, 30000) != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 1);
        status = fail("setup did not end after Cancel");
    }
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    if (status == 0) std::printf("folder page: %s\n", folder.c_str());
    return status;
}
