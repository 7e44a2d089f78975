/*
 * Drives the filter module's dialog from a test: the constructor loads the module through the test
 * host, runs its parameters and start calls on a worker thread, and then waits for a window
 * holding the preview control. The other methods post WM_COMMAND messages to that window. close()
 * clicks Cancel so the start call can return, then joins the worker.
 */
#include "filter_session.h"

#include "message_box_responder.h"
#include "waiting.h"

namespace vel::test {

namespace {

constexpr int kPreviewItem = 101, kAboutButton = 2048, kZoomInButton = 2050, kCancelButton = 2254, kAboutText = 1044;

void click(HWND dialog, int item) {
    // Carries BN_CLICKED and the control's handle, as a real button click does; posting instead of
    // sending keeps the test thread out of the dialog's handler.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), LPARAM(GetDlgItem(dialog, item)));
}

}  // namespace

FilterSession::FilterSession(const std::string& modulePath) : host_(modulePath) {
    host_.acceptFilterDialog = false;
    // Without a loaded module no thread starts; dialog_ stays null and close() returns at once.
    if (!host_.loaded()) return;
    thread_ = std::thread([this] {
        host_.call(ps::filterSelectorParameters);
        host_.call(ps::filterSelectorStart);
    });
    dialog_ = waitForDialog([](HWND w) { return GetDlgItem(w, kPreviewItem) != nullptr; }, 60000);
}

// A std::thread still joinable when destroyed ends the program, so the worker is always joined
// here.
FilterSession::~FilterSession() { close(); }

::testing::AssertionResult FilterSession::waitForFirstSetUp() {
    // Right after its set-up the module zooms the preview to fit; the test
    // host's small image fits at 100 %, where "+" is disabled.
    return waitFor("the module's first set-up", [this] { return !IsWindowEnabled(GetDlgItem(dialog_, kZoomInButton)); });
}

::testing::AssertionResult FilterSession::about() {
    click(dialog_, kAboutButton);
    HWND box = waitForDialog([](HWND w) { return GetDlgItem(w, kAboutText) != nullptr; }, 60000);
    if (!box) return ::testing::AssertionFailure() << "the About box did not open";
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    return ::testing::AssertionSuccess();
}

void FilterSession::close() {
    if (!thread_.joinable()) return;
    // Without this click the join would wait for a start call that never returns; with no dialog
    // found, the join proceeds without a click.
    if (dialog_) click(dialog_, kCancelButton);
    thread_.join();
}

}  // namespace vel::test
