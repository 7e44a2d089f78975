// Stillroom: the image editor's program entry. For now a plain frame with a
// multiple-document area that opens the image named on the command line.
#include "child_form.h"
#include "image_files.h"

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

HWND gMdiClient = nullptr;

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            CLIENTCREATESTRUCT client{};
            client.idFirstChild = 50000;
            gMdiClient = CreateWindowExW(WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr,
                                         WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 0, 0, 0, 0,
                                         window, nullptr, GetModuleHandleW(nullptr), &client);
            return 0;
        }
        case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefFrameProcW(window, gMdiClient, message, wParam, lParam);
}

// A document window showing the image at `path`, or a message box saying why not.
void openFile(HWND frame, const std::wstring& path) {
    TBitmap32 image;
    try {
        LoadImageFile(path, image);
    } catch (const EImageFileError& e) {
        MessageBoxA(frame, e.what(), "Stillroom", MB_OK | MB_ICONERROR);
        return;
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    TChildForm* child = TChildForm::Create(gMdiClient, slash == std::wstring::npos ? path : path.substr(slash + 1));
    if (!child) return;
    child->ImgView().Bitmap() = image;
    child->ImgView().SetResampler(imaging::DisplayResampler::Linear);
    child->ImgView().SetScaleMode(TScaleMode::Scale);
    child->ImgView().Bitmap().Changed();
    child->ResetUndoBase();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = mainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    windowClass.lpszClassName = L"StillroomMainWindow";
    if (!RegisterClassExW(&windowClass)) return 1;

    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"corvanthelmist Stillroom",
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, 1000, 740,
                                  nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, showCommand);
    UpdateWindow(window);

    int argc = 0;
    if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
        if (argc > 1) openFile(window, argv[1]);
        LocalFree(argv);
    }

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (TranslateMDISysAccel(gMdiClient, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
