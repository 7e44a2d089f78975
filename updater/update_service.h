// The update library's state between its calls, and its one check thread.
// A check runs on a thread of its own (fetching, then showing its window),
// so the caller's window never waits for the network. At most one check
// runs at a time; shutDown() cancels it, closes its windows and joins it
// before returning, so no thread outlives the library's clean-up.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>

#include "feed_download.h"

namespace vel::updater {

class UpdateService {
public:
    void setDetails(std::string company, std::string application, std::string version);
    void setRegistryPath(std::string path);
    void setFeedUrl(std::string url);

    // Starts an automatic check when the switch is on and a day has passed.
    void start();
    // A check the user asked for: it answers whatever it finds. A check
    // already under way answers the user instead of starting another.
    void checkWithUi();
    void shutDown();

    static UpdateService& instance();
    HINSTANCE library = nullptr;

private:
    static DWORD WINAPI threadMain(void* self);
    void runCheck();
    void launch(bool userAsked);
    void joinFinished();

    std::mutex mutex_;  // guards everything below but the thread's own work
    std::string company_, application_, version_, registryPath_, feedUrl_;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    bool decided_ = false;  // the running check has chosen what to show
    std::atomic<bool> userAsked_{false};
    std::atomic<bool> stopping_{false};
    FetchCancel* cancel_ = nullptr;  // the running check's, while it runs
};

}  // namespace vel::updater
