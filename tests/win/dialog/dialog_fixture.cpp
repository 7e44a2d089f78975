#include "dialog_fixture.h"

#include "dialog_state.h"
#include "entry.h"
#include "plugin_globals.h"

namespace vel::test {

namespace {

constexpr int kPreviewItem = 101;
constexpr UINT kRunOnDialogThread = WM_APP + 77;

std::mutex gEventsMutex;
std::vector<SeenEvent> gEvents;

int onInitHandler(FilterContext&) {
    if (gOnInit) gOnInit();
    return 1;
}

int onControlHandler(FilterContext& context, int control, int code, int value) {
    {
        std::lock_guard<std::mutex> lock(gEventsMutex);
        gEvents.push_back({control, code, value, context.eventKind});
    }
    return gOnControl ? gOnControl(control, code, value) : 0;
}

const EffectHandlers kHandlers = {onInitHandler, onControlHandler, nullptr, nullptr, nullptr, nullptr};

// The test thread's code, run inside the dialog's thread by a subclass of
// the dialog window (the dialog's own procedure stays untouched).
WNDPROC gDialogProcedure = nullptr;

LRESULT CALLBACK runner(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunOnDialogThread) {
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return 0;
    }
    return CallWindowProcA(gDialogProcedure, window, message, wParam, lParam);
}

}  // namespace

std::function<void()> gOnInit;
std::function<int(int, int, int)> gOnControl;

void linkedEntry(ps::int16 selector, void* record, std::intptr_t* data, ps::int16* result) {
    runEntry(selector, record, data, result);
}

void DialogTest::SetUp() {
    attachEffect(&kHandlers);
    host.acceptFilterDialog = false;
    clearEvents();
}

void DialogTest::TearDown() {
    if (running_) {
        if (dialog_ && IsWindow(dialog_)) PostMessageA(dialog_, WM_COMMAND, IDCANCEL, 0);
        waitForEnd();
    }
    gOnInit = nullptr;
    gOnControl = nullptr;
    attachEffect(nullptr);
}

HWND DialogTest::open() {
    running_ = true;
    thread_ = std::thread([this] {
        host.call(ps::filterSelectorParameters);
        result_ = host.call(ps::filterSelectorStart);
    });
    dialog_ = waitForDialog([](HWND window) { return GetDlgItem(window, kPreviewItem) != nullptr; }, 10000);
    if (dialog_) {
        gDialogProcedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(dialog_, GWLP_WNDPROC));
        SetWindowLongPtrA(dialog_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(runner));
    }
    return dialog_;
}

ps::int16 DialogTest::waitForEnd() {
    if (running_) {
        thread_.join();
        running_ = false;
    }
    return result_;
}

void DialogTest::command(int id, int notify) {
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, notify), reinterpret_cast<LPARAM>(item(id)));
}

void DialogTest::focus(HWND window) {
    SendMessageA(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(window), TRUE);
}

void DialogTest::type(HWND window, const char* text) {
    for (const char* p = text; *p; ++p) SendMessageA(window, WM_CHAR, WPARAM(static_cast<unsigned char>(*p)), 1);
}

void DialogTest::onDialogThread(const std::function<void()>& code) {
    SendMessageA(dialog_, kRunOnDialogThread, 0, reinterpret_cast<LPARAM>(&code));
}

bool DialogTest::fireTimer(UINT_PTR timer) {
    bool armed = false;
    onDialogThread([&] {
        // Gone from the queue too once killed, so it cannot fire a second time.
        armed = KillTimer(dialog_, timer) != 0;
        if (armed) SendMessageA(dialog_, WM_TIMER, timer, 0);
    });
    return armed;
}

void DialogTest::settle() {
    // A fired delay may arm another (a deferred action zooming the preview
    // arms the first-preview delay); a handful of rounds covers any chain.
    for (int round = 0; round < 8; ++round) {
        bool any = false;
        for (UINT_PTR timer : {UINT_PTR(TimerFirstPreview), UINT_PTR(TimerWheel), UINT_PTR(TimerDeferredAction)})
            any |= fireTimer(timer);
        if (!any) {
            // and what the delays changed is drawn
            onDialogThread([this] { UpdateWindow(dialog_); });
            return;
        }
    }
    ADD_FAILURE() << "the dialog's delays kept arming each other";
}

void DialogTest::waitForFirstPainting() {
    EXPECT_TRUE(waitFor("the dialog's first painting", [this] {
        bool painted = false;
        onDialogThread([&] { painted = gDialog.paintedOnce; });
        return painted;
    }));
}

std::vector<SeenEvent> DialogTest::events() {
    std::lock_guard<std::mutex> lock(gEventsMutex);
    return gEvents;
}

void DialogTest::clearEvents() {
    std::lock_guard<std::mutex> lock(gEventsMutex);
    gEvents.clear();
}

std::vector<SeenEvent> DialogTest::eventsOf(int control) {
    std::vector<SeenEvent> found;
    for (const SeenEvent& e : events())
        if (e.control == control) found.push_back(e);
    return found;
}

DialogTest::HeldKey::HeldKey(DialogTest& test, WORD key) : test_(test), key_(key) { press(true); }

DialogTest::HeldKey::~HeldKey() { press(false); }

void DialogTest::HeldKey::press(bool down) {
    if (key_ == VK_SHIFT || key_ == VK_CONTROL || key_ == VK_MENU) {
        // Wine takes the modifiers' state from the X server whenever a window
        // of the dialog gets the X focus (a click on a control can give it),
        // and would release a modifier pressed through SendInput there. The
        // dialog's own keyboard state holds it whatever the focus does.
        test_.onDialogThread([&] {
            BYTE keys[256] = {};
            GetKeyboardState(keys);
            keys[key_] = down ? 0x80 : 0;
            SetKeyboardState(keys);
        });
    } else {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key_;
        input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        SendInput(1, &input, sizeof input);
    }
    EXPECT_TRUE(waitFor(down ? "the dialog to read the key as held" : "the dialog to read the key as released", [&] {
        bool held = false;
        test_.onDialogThread([&] { held = keyHeld(key_); });
        return held == down;
    }));
}

}  // namespace vel::test
