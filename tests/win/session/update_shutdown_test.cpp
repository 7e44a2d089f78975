// The update library goes with the dialog however the dialog ends: not only
// through the OK and Cancel buttons' handlers but by Enter, Escape, a close
// message or a fault that unwinds the call. A stand-in library of the
// tests' own takes the library's place.
#include <windows.h>

#include <atomic>
#include <functional>

#include "dialog_fixture.h"
#include "host_exceptions.h"
#include "update_check.h"
#include "waiting.h"

namespace vel::test {
namespace {

using UpdateShutdown = DialogTest;

TEST_F(UpdateShutdown, EveryWayTheDialogEndsUnloadsTheLibrary) {
#ifdef _WIN64
    GTEST_SKIP() << "the 64-bit module has no update library";
#endif
    std::atomic<bool> faultInPaint{false};
    host.onDisplay = [&] {
        if (faultInPaint) {
            faultInPaint = false;
            *gBadInt = 1;
        }
    };
    struct Row {
        const char* name;
        std::function<void(HWND dialog)> end;
    };
    const Row rows[] = {
        // What the dialog manager sends for Enter and Escape.
        {"Enter", [](HWND d) { PostMessageA(d, WM_COMMAND, IDOK, 0); }},
        {"Escape", [](HWND d) { PostMessageA(d, WM_COMMAND, IDCANCEL, 0); }},
        {"a close message", [](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); }},
        {"a fault that unwinds the call",
         [&](HWND d) {
             faultInPaint = true;
             InvalidateRect(d, nullptr, TRUE);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(open());
        onDialogThread([] { startUpdateCheck(VEL_STAND_IN_FULL); });
        ASSERT_TRUE(updateLibraryLoaded());
        row.end(dialog_);
        waitForEnd();
        EXPECT_FALSE(IsWindow(dialog_));
        EXPECT_FALSE(updateLibraryLoaded());
    }
}

}  // namespace
}  // namespace vel::test
