// The real brightwell.exe started by a test: its windows found, commands
// sent, files dropped, and what it shows read back.
#pragma once

#include "message_box_responder.h"
#include "tbitmap32.h"

#include <windows.h>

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
    HWND Main() const { return main_; }
    HWND MdiClient() const;

    // The command, waited for (SendMessage); or only posted, for commands
    // that open a window the test then answers.
    void Command(UINT id) const;
    void Post(UINT id) const;
    // Waits until the program has handled everything posted so far.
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

    // A visible top-level window of the program with this class, or null.
    HWND TopLevel(const wchar_t* className) const;
    // A dialog of the program (not a message box) that comes up within timeoutMs.
    HWND WaitForDialog(int timeoutMs) const;

private:
    PROCESS_INFORMATION process_{};
    HWND main_ = nullptr;
};

// What the program writes in a window: WM_GETTEXT, which reaches the
// control's own text across processes (GetWindowText only reads captions).
std::wstring textOf(HWND window);

}  // namespace vel::test
