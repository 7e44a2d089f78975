#include "filter_session.h"

#include "message_box_responder.h"
#include "waiting.h"

namespace vel::test {

namespace {

constexpr int kPreviewItem = 101, kAboutButton = 2048, kCancelButton = 2254, kAboutText = 1044;

void click(HWND dialog, int item) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), LPARAM(GetDlgItem(dialog, item)));
}

}  // namespace

FilterSession::FilterSession(const std::string& modulePath) : host_(modulePath) {
    host_.acceptFilterDialog = false;
    if (!host_.loaded()) return;
    thread_ = std::thread([this] {
        host_.call(ps::filterSelectorParameters);
        host_.call(ps::filterSelectorStart);
    });
    dialog_ = waitForDialog([](HWND w) { return GetDlgItem(w, kPreviewItem) != nullptr; }, 60000);
}

FilterSession::~FilterSession() { close(); }

::testing::AssertionResult FilterSession::waitForFirstPreview() {
    return waitFor("the first preview", [this] { return !host_.displays().empty(); });
}

::testing::AssertionResult FilterSession::waitForUpdateLibrary() {
    return waitFor("the module to load the update library",
                   [] { return GetModuleHandleA("WinSparkle.dll") != nullptr; });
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
    if (dialog_) click(dialog_, kCancelButton);
    thread_.join();
}

}  // namespace vel::test
