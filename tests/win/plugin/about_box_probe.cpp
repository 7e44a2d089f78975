// Opens the module's About box through ENTRYPOINT and closes it with a real
// mouse click once the test script has taken its screenshot.
// Usage: about_box_probe.exe READY_FILE DONE_FILE
// Exit 0 when the box showed the version text and the click closed it.
#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>

#include "message_box_responder.h"
#include "shot_handshake.h"
#include "test_host.h"
#include "waiting.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const char* readyFile = argv[1];
    const char* doneFile = argv[2];
    vel::test::TestHost host(VEL_FILTER_MODULE);
    if (!host.loaded()) return 3;

    std::string shown;
    bool clicked = false;
    std::thread driver([&] {
        HWND box = vel::test::waitForDialog(
            [](HWND w) { return GetDlgItem(w, 1044) != nullptr; }, 15000);
        if (!box) return;
        shown = vel::test::windowText(GetDlgItem(box, 1044));
        RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        vel::test::announceReady(readyFile);
        vel::test::waitForDone(doneFile, 15000);

        RECT area{};
        GetWindowRect(box, &area);
        SetCursorPos((area.left + area.right) / 2, area.top + 20);
        INPUT click[2] = {};
        click[0].type = click[1].type = INPUT_MOUSE;
        click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, click, sizeof(INPUT));
        clicked = static_cast<bool>(
            vel::test::waitFor("the box to close on the click", [&] { return !IsWindow(box); }));
        // Never leave the box open, whatever the click did.
        if (!clicked) PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    });
    const ps::int16 result = host.callAbout();
    driver.join();

    const std::string expected = sizeof(void*) == 8 ? "\n\n\n\nVersion 2.11 (64-bit)"
                                                    : "\n\n\n\nVersion 2.11 (32-bit)";
    std::printf("result %d, text %s, closed by click %d\n", result,
                shown == expected ? "as expected" : "WRONG", clicked);
    return result == 0 && shown == expected && clicked ? 0 : 1;
}
