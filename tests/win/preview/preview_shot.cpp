// Opens the effect's dialog on the enlarged real photo at a zoom list
// position for a screenshot, and closes it with OK once the screenshot is
// taken. Usage: preview_shot.exe READY_FILE DONE_FILE (the position comes
// from PREVIEW_ZOOM_POSITION, "7" when unset).
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "preview_fixture.h"
#include "shot_handshake.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const char* readyFile = argv[1];
    const char* doneFile = argv[2];
    const char* position = std::getenv("PREVIEW_ZOOM_POSITION");
    const int zoomPosition = position ? std::atoi(position) : 7;

    const vel::test::DialogSession session = vel::test::driveEffectDialog(
        vel::test::coffeePhoto(10),
        [&](vel::test::TestHost& host, HWND dialog) {
            // The shot shows the preview at the chosen zoom: wait for the
            // host to be asked to show the first one, then the zoom's.
            const auto shown = [&](const char* what) {
                const auto result = vel::test::waitFor(what, [&] { return !host.displays().empty(); });
                if (!result) std::printf("%s\n", result.message());
            };
            shown("the first preview");
            host.clearDisplays();
            HWND list = GetDlgItem(dialog, 2052);
            SendMessageA(list, CB_SETCURSEL, WPARAM(zoomPosition), 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(2052, CBN_SELENDOK), LPARAM(list));
            shown("the preview at the chosen zoom");
            RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            vel::test::announceReady(readyFile);
            vel::test::waitForDone(doneFile, 15000);
        },
        IDOK);
    for (const vel::test::SeenBox& box : session.boxes)
        std::printf("box \"%s\": %s\n", box.caption.c_str(), box.text.c_str());
    std::printf("dialog shown %d, result %d\n", session.shown, session.result);
    return session.shown && session.result == 0 ? 0 : 1;
}
