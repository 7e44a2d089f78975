/*
 * Drives a separately started editor process from a test. The constructor launches it with quoted
 * arguments, waits for its maximised main window and settles it. The destructor closes it while a
 * responder answers No to every box, and kills it after a bounded wait. In between, the methods
 * find the program's windows by process id and class, send or post WM_COMMAND to the stored main
 * window, write a file-drop block into the program's memory, and read pictures back through the
 * clipboard. The methods all work from the two members the constructor fills in: the process
 * information and the main window.
 */
#include "stillroom_process.h"

#include "filter_modules.h"
#include "main_commands.h"
#include "plugin_folders.h"
#include "waiting.h"
#include "windows_module_files.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

namespace vel::test {
namespace {

// Search state passed to findTopLevel through LPARAM. The callback reads process, className and
// visibleOnly and writes the first match into found, so the caller must preset found to null.
struct WindowSearch {
    DWORD process;
    const wchar_t* className;
    bool visibleOnly;
    HWND found;
};

// EnumWindows callback: returning TRUE skips windows of other processes, hidden windows when
// visibleOnly is set, and other classes; returning FALSE stops the enumeration at the first match.
// The window's class is read into 64 characters, so only its first 63 are compared.
BOOL CALLBACK findTopLevel(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->process || (search->visibleOnly && !IsWindowVisible(window))) return TRUE;
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (std::wstring(name) != search->className) return TRUE;
    search->found = window;
    return FALSE;
}

// Wrapping in double quotes keeps a path that contains spaces as one argument.
std::wstring quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

}  // namespace

// The XOR of each pixel pair is masked with 0x00FFFFFF, so only the low three bytes must agree and
// the top byte is ignored; 0xFF102030 and 0x00102030 count as equal.
bool sameColours(const pshost::Bitmap32& a, const pshost::Bitmap32& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if ((*a.PixelPtr(x, y) ^ *b.PixelPtr(x, y)) & 0x00FFFFFFu) return false;
    return true;
}

// Builds the plug-in list the way the program does, adding each collected filter module in order,
// then maps the first item with a matching name to kFilterItemBase plus its index; a match at
// index 2 gives kFilterItemBase + 2.
UINT FilterCommand(const std::string& name) {
    pshost::WindowsModuleFiles files;
    pshost::TPSPluginList list(files, pshost::kThisBuildsModules);
    for (const std::string& m : CollectFilterModules(list, CollectPluginFolders(), false)) list.AddModule(m);
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i).Name == name) return kFilterItemBase + static_cast<UINT>(i);
    return 0;
}

// The timeout with SMTO_ABORTIFHUNG keeps a hung window from blocking the test for more than five
// seconds. The buffer starts zeroed, so a failed call yields an empty string; longer text is cut
// to 1023 characters.
std::wstring textOf(HWND window) {
    wchar_t text[1024] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &copied);
    return text;
}

Stillroom::Stillroom(const std::vector<std::wstring>& arguments) {
    // The executable comes first, then each argument quoted and separated by a space.
    // CreateProcessW may write into its command-line buffer, hence the non-const data().
    std::wstring commandLine = quoted(BRIGHTWELL_EXE);
    for (const std::wstring& a : arguments) commandLine += L" " + quoted(a);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // On failure process_ stays zeroed and main_ stays null, so Started() reports false and the
    // destructor skips its cleanup.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_))
        return;
    WaitForInputIdle(process_.hProcess, 30000);
    HWND main = nullptr;
    // Polls until a visible TMainForm of this process is maximised. main keeps the last window
    // seen even if the wait gives up, so a window that never maximised is still stored.
    const auto up = waitFor("the main window, maximised at its first activation", [&] {
            WindowSearch search{process_.dwProcessId, L"TMainForm", true, nullptr};
            EnumWindows(findTopLevel, reinterpret_cast<LPARAM>(&search));
            main = search.found;
            return main && IsZoomed(main);
        });
    // A failed wait is only reported on stderr; construction goes on.
    if (!up) std::fprintf(stderr, "%s\n", up.message());
    main_ = main;
    // Settle sends to main_, so it runs only when a window was found.
    if (main_) Settle();
}

Stillroom::~Stillroom() {
    if (process_.hProcess) {
        {
            // The responder lives only in this inner block, so it answers every question raised by
            // the close and is gone before the handles are closed.
            MessageBoxResponder no([](const SeenBox&) { return IDNO; }, process_.dwProcessId);
            if (main_) PostMessageW(main_, WM_CLOSE, 0, 0);
            // A program still running after 20 seconds is terminated with exit code 1, which
            // bounds the destructor even when no WM_CLOSE was posted.
            if (WaitForSingleObject(process_.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 1);
        }
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
}

// Looked up afresh on each call, among the main window's direct children only.
HWND Stillroom::MdiClient() const { return FindWindowExW(main_, nullptr, L"MDICLIENT", nullptr); }

void Stillroom::Command(UINT id) const {
    DWORD_PTR answer = 0;
    // Sent with a 60-second limit, so a normal command has been handled when this returns.
    SendMessageTimeoutW(main_, WM_COMMAND, id, 0, SMTO_NORMAL, 60000, &answer);
}

// Returns at once. A modal window opened by the command would hold a sent message until the window
// closed.
void Stillroom::Post(UINT id) const { PostMessageW(main_, WM_COMMAND, id, 0); }

void Stillroom::Settle() const {
    // Sent messages go before posted ones: this only waits until the program
    // reads its queue again. Posted work is waited for by its effect.
    DWORD_PTR answer = 0;
    for (int i = 0; i < 3; ++i) SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer);
}

std::wstring Stillroom::Status() const {
    // When no status bar is found, textOf gets a null window and the result is empty.
    return textOf(FindWindowExW(main_, nullptr, STATUSCLASSNAMEW, nullptr));
}

std::vector<HWND> Stillroom::Documents() const {
    std::vector<HWND> documents;
    // Children come in z-order, which changes with activation, so they are sorted by control id
    // below.
    for (HWND w = GetWindow(MdiClient(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) documents.push_back(w);
    // the multiple-document area numbers its windows as they are made
    std::sort(documents.begin(), documents.end(),
              [](HWND a, HWND b) { return GetWindowLongPtrW(a, GWLP_ID) < GetWindowLongPtrW(b, GWLP_ID); });
    return documents;
}

HWND Stillroom::ViewOf(HWND document) const { return GetWindow(document, GW_CHILD); }

void Stillroom::Drop(const std::vector<std::wstring>& paths) const {
    // The drop block is made in the program's memory, as the shell would
    // hand it over: DROPFILES, then the wide paths, each ended, and one more end.
    std::vector<wchar_t> names;
    // Each path is followed by a null, and one more null ends the list: paths A and BC give A,
    // null, B, C, null, null, which is six characters.
    for (const std::wstring& p : paths) {
        names.insert(names.end(), p.begin(), p.end());
        names.push_back(0);
    }
    names.push_back(0);
    DROPFILES header{};
    // pFiles is the offset from the block's start to the first name, so the names follow the
    // header directly; fWide marks them as UTF-16.
    header.pFiles = sizeof header;
    header.fWide = TRUE;
    std::vector<char> block(sizeof header + names.size() * sizeof(wchar_t));
    std::memcpy(block.data(), &header, sizeof header);
    std::memcpy(block.data() + sizeof header, names.data(), names.size() * sizeof(wchar_t));
    // The block is placed in the program's own address space, because the drop parameter is read
    // there.
    void* remote = VirtualAllocEx(process_.hProcess, nullptr, block.size(), MEM_COMMIT, PAGE_READWRITE);
    WriteProcessMemory(process_.hProcess, remote, block.data(), block.size(), nullptr);
    // sent, not posted, so the drop is handled when this returns
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(main_, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0, SMTO_NORMAL, 60000, &answer);
}

bool Stillroom::CopyActive(TBitmap32& picture) const {
    // Emptying first means a picture left by an earlier step cannot satisfy the wait.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    // The wait needs the sequence number to change after this point, not just a DIB to be present.
    const DWORD before = GetClipboardSequenceNumber();
    Post(cmCopy);
    if (!waitFor("the copied picture on the clipboard",
                 [&] { return GetClipboardSequenceNumber() != before && IsClipboardFormatAvailable(CF_DIB); }))
        return false;
    // Lets the program finish handling the copy before the clipboard is read.
    Settle();
    return picture.AssignFromClipboard();
}

bool Stillroom::Shows(const pshost::Bitmap32& expected) const {
    TBitmap32 shown;
    // False if the copy never reached the clipboard, or if the size or any colour differs.
    return CopyActive(shown) && sameColours(shown, expected);
}

// Only visible windows of this process count, and the first match in EnumWindows order is
// returned.
HWND Stillroom::TopLevel(const wchar_t* className) const {
    WindowSearch search{process_.dwProcessId, className, true, nullptr};
    EnumWindows(findTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND Stillroom::WaitForDialog(int timeoutMs) const {
    // The process id limits the wait to this program's windows, and the predicate accepts only
    // windows with no child of id 0xFFFF.
    return waitForDialog([](HWND w) { return GetDlgItem(w, 0xFFFF) == nullptr; }, timeoutMs, process_.dwProcessId);
}

}  // namespace vel::test
