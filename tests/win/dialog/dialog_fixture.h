// The real filter dialog opened through the test host on a second thread,
// with an effect of the test's own that creates controls at EventInit and
// records every control event. The test thread drives the dialog with
// window messages and input, as a user's system would.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "events.h"
#include "message_box_responder.h"
#include "test_host.h"
#include "waiting.h"

namespace vel::test {

struct SeenEvent {
    int control, code, value, kind;
};

// What the test effect does at EventInit and on control events (a non-zero
// answer means handled).
extern std::function<void()> gOnInit;
extern std::function<int(int control, int code, int value)> gOnControl;

// The framework's entry, linked into the test.
void linkedEntry(ps::int16 selector, void* record, std::intptr_t* data, ps::int16* result);

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs Parameters and Start on the dialog thread; returns the dialog
    // once it shows (null when it did not within a few seconds).
    HWND open();
    // Waits for the Start call to return and gives its result.
    ps::int16 waitForEnd();

    HWND item(int id) const { return GetDlgItem(dialog_, id); }
    HWND control(int index) const { return item(2000 + index); }
    HWND editOf(int index) const { return item(5000 + index); }
    HWND labelOf(int index) const { return item(6000 + index); }

    // A command notification as the control sends it to the dialog.
    void command(int id, int notify);
    // Focus as the dialog manager moves it.
    void focus(HWND window);
    // Types text into a window the way the keyboard does, one character at a time.
    void type(HWND window, const char* text);
    // Runs code on the dialog thread between two messages and waits for it.
    void onDialogThread(const std::function<void()>& code);
    // Runs the dialog's timer `timer` now, on the dialog thread, when it is
    // armed, and disarms it: the test then decides when a delay is over
    // rather than guessing how long the machine takes. Answers whether it
    // was armed.
    bool fireTimer(UINT_PTR timer);
    // Fires whichever of the dialog's one-shot delays (the first preview,
    // the wheel's and the deferred action's) are armed, until none is, and
    // has the dialog paint what they changed.
    void settle();
    // Waits for the dialog's first painting, after which a resize counts.
    void waitForFirstPainting();

    // Holds a key down through the system's input for as long as it lives;
    // the dialog reads it as held before the constructor returns, and as
    // released before the destructor does.
    class HeldKey {
    public:
        HeldKey(DialogTest& test, WORD key);
        ~HeldKey();

    private:
        void press(bool down);
        DialogTest& test_;
        WORD key_;
    };

    std::vector<SeenEvent> events();
    void clearEvents();
    // Events of one control, or of one code.
    std::vector<SeenEvent> eventsOf(int control);

    MessageBoxResponder responder;
    TestHost host{linkedEntry};
    HWND dialog_ = nullptr;

private:
    std::thread thread_;
    ps::int16 result_ = 0;
    bool running_ = false;
};

}  // namespace vel::test
