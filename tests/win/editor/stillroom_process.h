// The real brightwell.exe started by a test: its windows found, commands
// sent, files dropped, and what it shows read back.
#pragma once

#include "message_box_responder.h"
#include "tbitmap32.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace vel::test {

class Stillroom {
public:
    // Starts the program with `arguments` and waits until its main window
    // has come up and done its first activation.
    explicit Stillroom(const std::vector<std::wstring>& arguments = {});
    // Closes the program, answering every close question with No.
    ~Stillroom();
    Stillroom(const Stillroom&) = delete;
    Stillroom& operator=(const Stillroom&) = delete;

    bool Started() const { return main_ != nullptr; }
    DWORD ProcessId() const { return process_.dwProcessId; }
    bool Running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
    DWORD ExitCode() const {
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }
    HWND Main() const { return main_; }
    HWND MdiClient() const;

    // The command, waited for (SendMessage); or only posted, for commands
    // that open a window the test then answers.
    void Command(UINT id) const;
    void Post(UINT id) const;
    // Waits until the program is back in its message loop (or in a modal
    // one); what was posted may still be waiting.
    void Settle() const;

    std::wstring Status() const;
    // Document windows in the order they were made.
    std::vector<HWND> Documents() const;
    // The view inside a document window.
    HWND ViewOf(HWND document) const;

    // Posts a file drop of `paths`, in this order, to the main window.
    void Drop(const std::vector<std::wstring>& paths) const;

    // Copy on the active document and the picture that reached the
    // clipboard; false when nothing arrived.
    bool CopyActive(TBitmap32& picture) const;
    // The active document holds `expected`, as Copy hands it over.
    bool Shows(const pshost::Bitmap32& expected) const;

    // A visible top-level window of the program with this class, or null.
    HWND TopLevel(const wchar_t* className) const;
    // A dialog of the program (not a message box) that comes up within timeoutMs.
    HWND WaitForDialog(int timeoutMs) const;

private:
    PROCESS_INFORMATION process_{};
    HWND main_ = nullptr;
};

// The colour of every pixel is the same (alpha aside), and so is the size.
bool sameColours(const pshost::Bitmap32& a, const pshost::Bitmap32& b);

// The command of the filter item named `name`: the plug-in list index of
// its entry, found as the program finds it (its own folder holds no
// modules); 0 when there is none.
UINT FilterCommand(const std::string& name);

// What the program writes in a window: WM_GETTEXT, which reaches the
// control's own text across processes (GetWindowText only reads captions).
std::wstring textOf(HWND window);

}  // namespace vel::test
