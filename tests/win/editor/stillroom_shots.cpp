// brightwell.exe brought to one state for a screenshot: WHAT is
// "stillroom" (a photo open), "stillroom_filter_dialog" (the filter's dialog
// over it) or "stillroom_filter_running" (the progress window of a run).
// Usage: editor_stillroom_shots WHAT IMAGE READY_FILE DONE_FILE
// READY_FILE appears once the state is on screen; the program ends after
// DONE_FILE appears.
#include "image_files.h"
#include "lanczos_resize.h"
#include "registry_fixture.h"
#include "stillroom_process.h"
#include "wide_text.h"

#include <cstdio>
#include <string>

namespace {

void touch(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) return 2;
    const std::wstring what = argv[1], ready = argv[3], done = argv[4];
    vel::test::PluginFolders registry;
    // the photo four times as large, so that a run lasts long enough to be seen
    pshost::Bitmap32 photo, large;
    LoadImageFile(argv[2], photo);
    large.SetSize(photo.Width() * 4, photo.Height() * 4);
    imaging::resizeLanczos(photo, large);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring picture = std::wstring(temp) + L"stillroom-shot.bmp";
    SaveImageFile(picture, large);

    int status = 0;
    {
        vel::test::Stillroom app({picture});
        HWND dialog = nullptr;
        if (!app.Started()) {
            std::fprintf(stderr, "brightwell did not start\n");
            status = 1;
        } else if (what != L"stillroom") {
            app.Post(vel::test::FilterCommand("Velutine 2..."));
            dialog = app.WaitForDialog(30000);
            if (dialog && what == L"stillroom_filter_running") {
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                if (!vel::test::waitUntil([&] { return app.TopLevel(L"TProgressForm") != nullptr; }, 60000)) status = 1;
            } else if (!dialog) {
                status = 1;
            }
        }
        Sleep(300);  // the last paints
        touch(ready);
        vel::test::waitUntil([&] { return GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES; }, 120000);
        if (dialog && IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        PostMessageW(app.Main(), WM_KEYDOWN, VK_ESCAPE, 1);  // stops a run
    }
    DeleteFileW(picture.c_str());
    return status;
}
