// Opens the effect's dialog on the enlarged real photo at a zoom list
// position for a screenshot, and closes it with OK once the screenshot is
// taken. Usage: preview_shot.exe READY_FILE DONE_FILE (the position comes
// from PREVIEW_ZOOM_POSITION, "7" when unset).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "preview_fixture.h"
#include "preview_pane.h"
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
            const auto await = [](const char* what, const std::function<bool()>& condition) {
                const auto result = vel::test::waitFor(what, condition);
                if (!result) std::printf("%s\n", result.message());
            };
            // The first preview run sets the fitting zoom as it starts: the
            // chosen one goes in after it, once the pane has been drawn
            // since, and the shot waits for the pane drawn at that zoom.
            await("the first preview run", [] { return vel::previewRefreshCount() >= 1; });
            host.clearDisplays();
            await("the pane drawn after it", [&] { return !host.displays().empty(); });
            HWND list = GetDlgItem(dialog, 2052);
            SendMessageA(list, CB_SETCURSEL, WPARAM(zoomPosition), 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(2052, CBN_SELENDOK), LPARAM(list));
            // The zoom's run is over when the command returns; drawn anew
            // (a zoom the dialog already had draws nothing by itself).
            host.clearDisplays();
            RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
            await("the pane drawn at the chosen zoom", [&] { return !host.displays().empty(); });
            vel::test::announceReady(readyFile);
            vel::test::waitForDone(doneFile, 15000);
        },
        IDOK);
    for (const vel::test::SeenBox& box : session.boxes)
        std::printf("box \"%s\": %s\n", box.caption.c_str(), box.text.c_str());
    std::printf("dialog shown %d, result %d\n", session.shown, session.result);
    return session.shown && session.result == 0 ? 0 : 1;
}
