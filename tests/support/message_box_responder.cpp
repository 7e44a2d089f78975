#include "message_box_responder.h"

#include <chrono>

namespace vel::test {

namespace {

// The static control that holds a message box's text.
constexpr int kMessageBoxTextId = 0xFFFF;

bool isDialogOfThisProcess(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || !IsWindowVisible(window)) return false;
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    return std::string(className) == "#32770";
}

bool isMessageBox(HWND window) {
    return isDialogOfThisProcess(window) && GetDlgItem(window, kMessageBoxTextId) != nullptr;
}

struct Search {
    const std::function<bool(HWND)>* accept;
    HWND found;
};

BOOL CALLBACK visit(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    if (isDialogOfThisProcess(window) && (*search->accept)(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK collectBox(HWND window, LPARAM parameter) {
    if (isMessageBox(window)) reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
    return TRUE;
}

std::vector<HWND> messageBoxes() {
    std::vector<HWND> boxes;
    EnumWindows(collectBox, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

HWND findDialog(const std::function<bool(HWND)>& accept) {
    Search search{&accept, nullptr};
    EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

std::string windowText(HWND window) {
    char text[2048] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

HWND waitForDialog(const std::function<bool(HWND)>& accept, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (HWND found = findDialog(accept)) return found;
        Sleep(20);
    }
    return nullptr;
}

MessageBoxResponder::MessageBoxResponder(int button)
    : MessageBoxResponder([button](const SeenBox&) { return button; }) {}

MessageBoxResponder::MessageBoxResponder(std::function<int(const SeenBox&)> choose)
    : choose_(std::move(choose)), thread_([this] { watch(); }) {}

MessageBoxResponder::~MessageBoxResponder() {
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
    SeenBox seen{windowText(box), windowText(GetDlgItem(box, kMessageBoxTextId))};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (answered_.count(box)) return;
        answered_.insert(box);
        seen_.push_back(seen);
    }
    const int button = choose_(seen);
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
        for (HWND box : messageBoxes()) answer(box);
        Sleep(20);
    }
}

}  // namespace vel::test
