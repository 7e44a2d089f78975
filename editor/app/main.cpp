// Stillroom: the image editor's program entry and its start sequence.
#include "main_form.h"
#include "product_texts.h"

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

// Filter modules built for older systems may run code from their data;
// where the platform has the switch, the process allows it.
void allowDataExecution() {
    HMODULE kernel = GetModuleHandleW(L"Kernel32.dll");
    if (!kernel) return;
    using SetPolicy = BOOL(WINAPI*)(DWORD);
    auto setPolicy = reinterpret_cast<SetPolicy>(reinterpret_cast<void*>(GetProcAddress(kernel, "SetProcessDEPPolicy")));
    if (setPolicy) setPolicy(0);
}

// Enter, Esc and Tab reach the controls of a modeless dialog (the update
// settings) only when the loop hands its messages to the dialog manager.
bool handledByModelessDialog(MSG& message, HWND mainWindow) {
    if (!message.hwnd) return false;
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    if (!root || root == mainWindow) return false;
    wchar_t className[8] = {};
    GetClassNameW(root, className, 8);
    return std::wstring(className) == L"#32770" && IsDialogMessageW(root, &message);
}

std::wstring firstArgument() {
    int argc = 0;
    std::wstring first;
    if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
        if (argc > 1) first = argv[1];
        LocalFree(argv);
    }
    return first;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    TMainForm mainForm(instance, firstArgument());
    if (!mainForm.Handle()) return 1;
    const HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    allowDataExecution();
    mainForm.BuildFilterMenus();
    SetCursor(previous ? previous : LoadCursorW(nullptr, IDC_ARROW));

    ShowWindow(mainForm.Handle(), showCommand == SW_HIDE ? SW_SHOWNORMAL : showCommand);
    UpdateWindow(mainForm.Handle());
    // the first activation sizes the window and opens the command line's
    // file; a desktop without a window manager may never send it
    mainForm.PostFirstActivation();

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (handledByModelessDialog(message, mainForm.Handle())) continue;
        if (TranslateMDISysAccel(mainForm.MdiClient(), &message)) continue;
        if (IsWindow(mainForm.Handle()) && (message.hwnd == mainForm.Handle() || IsChild(mainForm.Handle(), message.hwnd)) &&
            TranslateAcceleratorW(mainForm.Handle(), mainForm.Accelerators(), &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
