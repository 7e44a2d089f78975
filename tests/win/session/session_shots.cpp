// Opens the effect's dialog five times in one host that keeps the module, as
// a photographer who applies the filter, undoes it and opens it again, and
// holds the first and the fifth opening for a screenshot each.
// Usage: session_shots.exe READY1 DONE1 READY5 DONE5
#include <windows.h>

#include <cstdio>
#include <thread>

#include "effect_binding.h"
#include "events.h"
#include "message_box_responder.h"
#include "preview_fixture.h"
#include "shot_handshake.h"

int main(int argc, char** argv) {
    using namespace vel::test;
    if (argc != 5) return 2;
    vel::attachEffect(&vel::softeningEffectHandlers());
    loadDisplayDriver();
    MessageBoxResponder responder;
    TestHost host(linkedEntry);
    host.acceptFilterDialog = false;
    const Photo photo = coffeePhoto(10);
    host.loadImage(photo.width, photo.height, photo.rgb);
    int failures = 0;
    for (int opening = 1; opening <= 5; ++opening) {
        std::thread user([&] {
            HWND dialog = waitForDialog([](HWND w) { return GetDlgItem(w, 101) != nullptr; }, 20000);
            if (!dialog) return;
            if (opening == 1 || opening == 5) {
                // A shot program, not a test: the preview is given time to be drawn.
                Sleep(2000);
                RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                Sleep(500);
                const int pair = opening == 1 ? 1 : 3;
                announceReady(argv[pair]);
                waitForDone(argv[pair + 1], 30000);
            }
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
        host.call(ps::filterSelectorParameters);
        const ps::int16 result = host.call(ps::filterSelectorStart);
        user.join();
        std::printf("opening %d: result %d\n", opening, result);
        failures += result != 0;
        host.undo();
    }
    return failures == 0 ? 0 : 1;
}
