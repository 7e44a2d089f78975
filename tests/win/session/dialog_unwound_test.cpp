// The shipped module with its dialog open when a host callback faults or
// throws: the module is a guest and leaves nothing behind. The host keeps
// the module loaded, runs it again and then unloads it.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "host_exceptions.h"
#include "message_box_responder.h"
#include "test_host.h"
#include "waiting.h"

namespace vel::test {
namespace {

constexpr char kFrameworkError[] = "Sorry, a framework error occured.";
constexpr int kPreviewItem = 101;
constexpr int kZoomListItem = 2052;

bool isFilterDialog(HWND window) { return GetDlgItem(window, kPreviewItem) != nullptr; }

int frameworkErrors(const MessageBoxResponder& responder) {
    int n = 0;
    for (const SeenBox& box : responder.seen()) n += box.text == kFrameworkError;
    return n;
}

// Another zoom makes the dialog ask the host for a new preview source.
void chooseAnotherZoom(HWND dialog) {
    HWND list = GetDlgItem(dialog, kZoomListItem);
    const LRESULT now = SendMessageA(list, CB_GETCURSEL, 0, 0);
    SendMessageA(list, CB_SETCURSEL, WPARAM(now == 0 ? 1 : now - 1), 0);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(kZoomListItem, CBN_SELENDOK), LPARAM(list));
}

TEST(DialogUnwound, AFaultOrAHostExceptionWithTheDialogOpenLeavesNoDialogBehind) {
    struct Case {
        const char* name;
        // Makes the host's callback fail once `armed` is set.
        std::function<void(TestHost&, const std::atomic<bool>& armed)> arrange;
        // Makes the open dialog call that callback.
        std::function<void(HWND dialog)> poke;
        std::uint32_t hostSees;
        int frameworkBoxes;
    };
    const Case cases[] = {
        {"a fault in displayPixels",
         [](TestHost& h, const std::atomic<bool>& armed) {
             h.onDisplay = [&armed] {
                 if (armed) *gBadInt = 1;
             };
         },
         [](HWND dialog) { InvalidateRect(dialog, nullptr, TRUE); }, 0, 1},
        {"a host C++ exception from advanceState",
         [](TestHost& h, const std::atomic<bool>& armed) {
             h.onAdvanceState = [&armed](ps::FilterRecord&) {
                 if (armed) raiseForeignCxxException();
             };
         },
         chooseAnotherZoom, kForeignCxxException, 0},
    };
    loadDisplayDriver();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxResponder responder;
        {
            TestHost host(VEL_FILTER_MODULE);
            ASSERT_TRUE(host.loaded());
            host.acceptFilterDialog = false;
            HWND owner = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                         nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(owner, nullptr);
            static_cast<ps::PlatformData*>(host.record().platformData)->hwnd = reinterpret_cast<std::intptr_t>(owner);
            std::atomic<bool> armed{false}, returned{false};
            c.arrange(host, armed);

            HWND dialog = nullptr;
            std::thread user([&] {
                EXPECT_TRUE(waitFor("the dialog", [&] {
                    dialog = waitForDialog(isFilterDialog, 50);
                    return dialog != nullptr || returned;
                }));
                if (!dialog) return;
                armed = true;
                c.poke(dialog);
                // Should the module leave its dialog open, it is ended here
                // so that the test fails on its checks instead of hanging.
                if (!waitFor("the dialog to go with the interrupted call", [&] { return !IsWindow(dialog); }))
                    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            });
            ps::int16 result = 0;
            EXPECT_EQ(hostCatches([&] {
                          host.call(ps::filterSelectorParameters);
                          result = host.call(ps::filterSelectorStart);
                      }),
                      c.hostSees);
            returned = true;
            user.join();
            armed = false;

            ASSERT_NE(dialog, nullptr);
            EXPECT_FALSE(IsWindow(dialog));
            EXPECT_TRUE(IsWindowEnabled(owner));
            EXPECT_EQ(frameworkErrors(responder), c.frameworkBoxes);
            if (c.hostSees == 0) EXPECT_EQ(result, 1);

            // The module, kept loaded, runs again as it should.
            const std::vector<std::uint8_t> before = host.image();
            host.acceptFilterDialog = true;
            EXPECT_EQ(host.call(ps::filterSelectorParameters), ps::noErr);
            EXPECT_EQ(host.call(ps::filterSelectorStart), ps::noErr);
            EXPECT_EQ(host.call(ps::filterSelectorFinish), ps::noErr);
            EXPECT_NE(host.image(), before);
            EXPECT_EQ(frameworkErrors(responder), c.frameworkBoxes);
            EXPECT_TRUE(IsWindowEnabled(owner));
            DestroyWindow(owner);
        }
        // Unloaded, it leaves the host's own exceptions to the host.
        hostHandlesItsOwnExceptions();
    }
}

}  // namespace
}  // namespace vel::test
