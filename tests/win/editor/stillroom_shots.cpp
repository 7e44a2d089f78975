// brightwell.exe brought to one state for a screenshot: WHAT is
// "stillroom" (a photo open), "stillroom_filter_dialog" (the filter's dialog
// over it) or "stillroom_filter_running" (the progress window of a run).
// Usage: editor_stillroom_shots WHAT IMAGE READY_FILE DONE_FILE
// READY_FILE appears once the state is on screen; the program ends after
// DONE_FILE appears. Every wait is bounded and every message box answered,
// so the program always ends.
#include "image_files.h"
#include "lanczos_resize.h"
#include "registry_fixture.h"
#include "shot_handshake.h"
#include "stillroom_process.h"
#include "waiting.h"
#include "wide_text.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include <cstdio>
#include <string>

namespace {

using vel::test::MessageBoxResponder;
using vel::test::SeenBox;
using vel::test::waitFor;

// Holds every thread of `process` still (or lets them go again): a run
// lasts less than a picture takes, and what it has drawn stays on screen.
void holdThreads(DWORD process, bool hold) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != process) continue;
        HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
        if (!thread) continue;
        if (hold)
            SuspendThread(thread);
        else
            ResumeThread(thread);
        CloseHandle(thread);
    }
    CloseHandle(snapshot);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) return 2;
    const std::wstring what = argv[1], ready = argv[3], done = argv[4];
    const bool dialogShot = what == L"stillroom_filter_dialog", runningShot = what == L"stillroom_filter_running";
    if (!dialogShot && !runningShot && what != L"stillroom") return 2;
    vel::test::PluginFolders registry;
    // the photo several times as large, so that a run lasts long enough to be seen
    pshost::Bitmap32 photo, large;
    try {
        LoadImageFile(argv[2], photo);
    } catch (const EImageFileError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const int times = runningShot ? 6 : 4;
    large.SetSize(photo.Width() * times, photo.Height() * times);
    imaging::resizeLanczos(photo, large);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring picture = std::wstring(temp) + L"stillroom-shot.bmp";
    SaveImageFile(picture, large);

    int status = 0;
    {
        vel::test::Stillroom app({picture});
        if (!app.Started()) {
            std::fprintf(stderr, "brightwell did not start\n");
            vel::test::announceReady(ready);
            status = 1;
        } else {
            // Every box is a question, and no keeps the document as it was.
            MessageBoxResponder boxes([](const SeenBox&) { return IDNO; }, app.ProcessId());
            HWND dialog = nullptr;
            if (dialogShot || runningShot) {
                app.Post(vel::test::FilterCommand("Velutine 2..."));
                dialog = app.WaitForDialog(30000);
                if (!dialog) {
                    std::fprintf(stderr, "no filter dialog\n");
                    status = 1;
                }
                Sleep(500);  // the preview's first drawing
            }
            bool held = false;
            if (dialog && runningShot) {
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                HWND progress = nullptr;
                const auto isUp = [&] { return (progress = app.TopLevel(L"TProgressForm")) != nullptr; };
                if (waitFor("the progress window", isUp)) {
                    // some way along, and drawn
                    HWND bar = FindWindowExW(progress, nullptr, PROGRESS_CLASSW, nullptr);
                    waitFor("the progress bar to move", [&] { return SendMessageW(bar, PBM_GETPOS, 0, 0) > 0; });
                    Sleep(100);
                    holdThreads(app.ProcessId(), held = true);
                } else {
                    std::fprintf(stderr, "no progress window\n");
                    status = 1;
                }
            }
            Sleep(300);  // the last paints
            vel::test::announceReady(ready);
            vel::test::waitForDone(done);
            if (held) holdThreads(app.ProcessId(), false);
            // Put the program back at rest before it is closed: the dialog
            // cancelled, a run stopped (Esc).
            if (dialog && IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            if (dialog) waitFor("the dialog to close", [&] { return !IsWindow(dialog); });
            if (runningShot) {
                PostMessageW(app.Main(), WM_KEYDOWN, VK_ESCAPE, 1);
                waitFor("the progress window to go", [&] { return app.TopLevel(L"TProgressForm") == nullptr; });
            }
            app.Settle();
        }
    }
    DeleteFileW(picture.c_str());
    return status;
}
