// Answers the message boxes a test causes, so that no box can leave a test
// waiting for a click: a helper thread finds each box of this process,
// records its caption and text, and presses a button.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vel::test {

struct SeenBox {
    std::string caption;
    std::string text;
};

class MessageBoxResponder {
public:
    // `button` is the command id pressed in every box (IDOK, IDCANCEL, ...).
    explicit MessageBoxResponder(int button = IDOK);
    // `choose` picks the command id for each box from what it shows.
    explicit MessageBoxResponder(std::function<int(const SeenBox&)> choose);
    // Answers the boxes of another process (a program the test started).
    MessageBoxResponder(std::function<int(const SeenBox&)> choose, DWORD process);
    ~MessageBoxResponder();
    MessageBoxResponder(const MessageBoxResponder&) = delete;
    MessageBoxResponder& operator=(const MessageBoxResponder&) = delete;

    std::vector<SeenBox> seen() const;
    void clear();

private:
    void watch();
    void answer(HWND box);

    std::function<int(const SeenBox&)> choose_;
    DWORD process_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<SeenBox> seen_;
    std::set<HWND> answered_;
    std::thread thread_;
};

// Call on a thread before it starts a helper thread that searches windows.
// Under Wine the process's first window call loads the display driver while
// holding a lock of the windowing layer, and the load then waits for the
// loader lock: a helper thread making that first call while this thread
// loads a DLL that registers window classes (the filter module's common
// controls) deadlocks both. Made here first, the load meets no other thread.
void loadDisplayDriver();

// The text of a window, ANSI.
std::string windowText(HWND window);

// A visible top-level dialog of this process (or of `process`) that `accept`
// likes, waited for up to `timeoutMs`; null when none came.
HWND waitForDialog(const std::function<bool(HWND)>& accept, int timeoutMs, DWORD process = 0);

}  // namespace vel::test
