// Opens one window with a known picture, tells the test script it is on
// screen, and closes when the script says it has taken its screenshot.
// Usage: gui_smoke.exe READY_FILE DONE_FILE
#include <windows.h>

namespace {

constexpr COLORREF kProbeColour = RGB(255, 0, 255);
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT_PTR kGiveUpTimer = 2;
const wchar_t* gDoneFile = nullptr;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            RECT client;
            GetClientRect(window, &client);
            HBRUSH brush = CreateSolidBrush(kProbeColour);
            FillRect(dc, &client, brush);
            DeleteObject(brush);
            SetBkMode(dc, TRANSPARENT);
            DrawTextW(dc, L"Display path works", -1, &client, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_TIMER:
            if (wParam == kGiveUpTimer || GetFileAttributesW(gDoneFile) != INVALID_FILE_ATTRIBUTES)
                DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    gDoneFile = argv[2];

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"GuiSmoke";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"GUI smoke",
                                  WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    if (!window) return 3;
    UpdateWindow(window);
    GdiFlush();

    HANDLE ready = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (ready == INVALID_HANDLE_VALUE) return 4;
    CloseHandle(ready);

    // The script gives up after its own timeout; this one keeps us from
    // outliving it if it dies.
    SetTimer(window, kPollTimer, 100, nullptr);
    SetTimer(window, kGiveUpTimer, 60000, nullptr);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
