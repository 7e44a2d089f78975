/*
 * Answers message boxes from a helper thread. watch scans the top-level windows of the target
 * process about every 20 ms, keeps the visible dialogs that have the message-box text control, and
 * hands each one to answer. answer records the box's caption and text once per handle and posts a
 * click on the button that choose_ picks. seen_ and answered_ are shared by that thread and the
 * test thread under mutex_. waitForDialog reuses the same window search and polls until a dialog
 * the caller's predicate accepts shows up.
 */
#include "message_box_responder.h"

#include <chrono>

#include "waiting.h"

namespace vel::test {

namespace {

// The static control that holds a message box's text.
constexpr int kMessageBoxTextId = 0xFFFF;

// True only for a visible window of process `owner` whose class name is the system dialog class,
// which message boxes also use; a longer class name is cut to fit the buffer and then fails the
// comparison.
bool isDialogOf(DWORD owner, HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != owner || !IsWindowVisible(window)) return false;
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    return std::string(className) == "#32770";
}

bool isMessageBox(DWORD owner, HWND window) {
    return isDialogOf(owner, window) && GetDlgItem(window, kMessageBoxTextId) != nullptr;
}

struct Search {
    const std::function<bool(HWND)>* accept;
    DWORD process;
    HWND found;
};

// Returning FALSE at the first accepted dialog stops EnumWindows, so found holds the first match
// in enumeration order.
BOOL CALLBACK visit(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    if (isDialogOf(search->process, window) && (*search->accept)(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

struct Boxes {
    DWORD process;
    std::vector<HWND> found;
};

// Always returns TRUE so the enumeration covers every top-level window and collects every box of
// the process.
BOOL CALLBACK collectBox(HWND window, LPARAM parameter) {
    auto* boxes = reinterpret_cast<Boxes*>(parameter);
    if (isMessageBox(boxes->process, window)) boxes->found.push_back(window);
    return TRUE;
}

std::vector<HWND> messageBoxes(DWORD process) {
    Boxes boxes{process, {}};
    EnumWindows(collectBox, reinterpret_cast<LPARAM>(&boxes));
    return boxes.found;
}

HWND findDialog(const std::function<bool(HWND)>& accept, DWORD process) {
    Search search{&accept, process, nullptr};
    EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BOOL CALLBACK stopAtFirstWindow(HWND, LPARAM) { return FALSE; }

}  // namespace

void loadDisplayDriver() {
    // Any window call loads the driver, so the callback stops the enumeration at once.
    EnumWindows(stopAtFirstWindow, 0);
}

std::string windowText(HWND window) {
    // The zeroed buffer keeps the result terminated; text longer than 2047 characters comes back
    // cut short.
    char text[2048] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

HWND waitForDialog(const std::function<bool(HWND)>& accept, int timeoutMs, DWORD process) {
    if (!process) process = GetCurrentProcessId();
    HWND found = nullptr;
    // The predicate stores each match in found as it checks, so the handle seen last is the one
    // returned.
    const bool came = waitFor("a dialog", [&] { return (found = findDialog(accept, process)) != nullptr; },
                              std::chrono::milliseconds(timeoutMs));
    return came ? found : nullptr;
}

MessageBoxResponder::MessageBoxResponder(int button)
    : MessageBoxResponder([button](const SeenBox&) { return button; }) {}

MessageBoxResponder::MessageBoxResponder(std::function<int(const SeenBox&)> choose)
    : MessageBoxResponder(std::move(choose), GetCurrentProcessId()) {}

MessageBoxResponder::MessageBoxResponder(std::function<int(const SeenBox&)> choose, DWORD process)
    : choose_(std::move(choose)), process_(process) {
    // Runs before the thread starts, so the first window call is made on this thread.
    loadDisplayDriver();
    thread_ = std::thread([this] { watch(); });
}

MessageBoxResponder::~MessageBoxResponder() {
    // watch checks stop_ once per pass, so join waits up to one scan plus a 20 ms sleep.
    stop_ = true;
    thread_.join();
}

std::vector<SeenBox> MessageBoxResponder::seen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
}

void MessageBoxResponder::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.clear();
}

void MessageBoxResponder::answer(HWND box) {
    // The text is read before the lock is taken, so these window calls never hold mutex_.
    SeenBox seen{windowText(box), windowText(GetDlgItem(box, kMessageBoxTextId))};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The posted click is handled later, so the box is usually still open on the next pass and
        // would be answered twice without this check.
        if (answered_.count(box)) return;
        answered_.insert(box);
        seen_.push_back(seen);
    }
    // choose_ runs outside the lock, so it may call seen() or clear().
    const int button = choose_(seen);
    // Posting does not wait for the box's thread. The message carries the button's id with
    // BN_CLICKED and the button's own window.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
}

void MessageBoxResponder::watch() {
    while (!stop_) {
        {
            // A closed box's handle may come back for a new one.
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto it = answered_.begin(); it != answered_.end();)
                it = IsWindow(*it) ? std::next(it) : answered_.erase(it);
        }
        for (HWND box : messageBoxes(process_)) answer(box);
        Sleep(20);
    }
}

}  // namespace vel::test
