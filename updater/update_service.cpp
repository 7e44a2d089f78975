/*
 * Keeps the library's configuration and at most one check thread, with the shared state guarded by
 * mutex_. start() and checkWithUi() launch runCheck() on a new thread. runCheck copies the
 * configuration under the lock, fetches with a FetchCancel published through cancel_, decides
 * under the lock, then shows its window outside it. shutDown() sets stopping_, cancels the fetch
 * and waits for the thread, closing its windows until it ends. decided_ and userAsked_ let the
 * user's request join a check already under way.
 */
#include "update_service.h"

#include <ctime>

#include "update_decision.h"
#include "update_settings.h"
#include "update_windows.h"

namespace vel::updater {

UpdateService& UpdateService::instance() {
    static UpdateService service;
    return service;
}

void UpdateService::setDetails(std::string company, std::string application, std::string version) {
    std::lock_guard<std::mutex> lock(mutex_);
    company_ = std::move(company);
    application_ = std::move(application);
    version_ = std::move(version);
}

void UpdateService::setRegistryPath(std::string path) {
    std::lock_guard<std::mutex> lock(mutex_);
    registryPath_ = std::move(path);
}

void UpdateService::setFeedUrl(std::string url) {
    std::lock_guard<std::mutex> lock(mutex_);
    feedUrl_ = std::move(url);
}

void UpdateService::start() {
    std::lock_guard<std::mutex> lock(mutex_);
    const UpdateSettings settings(registryPath_);
    // Without a registry path there is neither a switch nor a last check time, so no automatic
    // check starts.
    if (registryPath_.empty() || !settings.automaticCheckOn() ||
        !automaticCheckDue(settings.lastCheckTime(), std::int64_t(std::time(nullptr))))
        return;
    joinFinished();
    if (!thread_) launch(false);
}

void UpdateService::checkWithUi() {
    std::lock_guard<std::mutex> lock(mutex_);
    joinFinished();
    // Until decide() runs, turning userAsked_ on makes the running check answer the user; runCheck
    // reads the flag under this same lock.
    if (thread_ && !decided_) {
        userAsked_ = true;
        return;
    }
    if (thread_) return;  // its window is up already
    launch(true);
}

// Called with mutex_ held.
void UpdateService::launch(bool userAsked) {
    // The per-check flags are reset before the thread starts so it never sees the previous check's
    // values. If CreateThread fails, thread_ stays null and a later call tries again.
    stopping_ = false;
    userAsked_ = userAsked;
    decided_ = false;
    thread_ = CreateThread(nullptr, 0, threadMain, this, 0, &threadId_);
}

// Called with mutex_ held: forgets a thread that has ended.
void UpdateService::joinFinished() {
    // A zero wait only tests the thread: one that has ended is closed and forgotten, one still
    // running is left alone.
    if (thread_ && WaitForSingleObject(thread_, 0) == WAIT_OBJECT_0) {
        CloseHandle(thread_);
        thread_ = nullptr;
    }
}

void UpdateService::shutDown() {
    HANDLE thread = nullptr;
    DWORD threadId = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        if (cancel_) cancel_->cancel();
        thread = thread_;
        threadId = threadId_;
        thread_ = nullptr;
    }
    // The lock is released before waiting, because runCheck takes mutex_ again on its way out and
    // would wait forever.
    if (!thread) return;
    // A window may open between two requests to close: ask until the thread ends.
    while (WaitForSingleObject(thread, 50) == WAIT_TIMEOUT) closeUpdateWindows(threadId);
    CloseHandle(thread);
}

DWORD WINAPI UpdateService::threadMain(void* self) {
    // An exception leaving a thread ends the host's process: a check that
    // fails this way simply ends.
    try {
        static_cast<UpdateService*>(self)->runCheck();
    } catch (...) {
    }
    return 0;
}

void UpdateService::runCheck() {
    FetchCancel cancel;
    CheckSubject subject;
    std::string url, registryPath;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A shutDown() that came first stops the check before it publishes cancel_.
        if (stopping_) return;
        cancel_ = &cancel;
        subject.application = application_;
        subject.currentVersion = version_;
        url = feedUrl_;
        registryPath = registryPath_;
    }
    const UpdateSettings settings(registryPath);
    // A non-empty override replaces the configured feed address.
    if (const std::string replaced = settings.feedOverride(); !replaced.empty()) url = replaced;
    subject.skippedVersion = settings.skippedVersion();

    FetchResult fetched;
    {
        // However the fetch ends, shutDown() must no longer reach `cancel`.
        struct Forget {
            UpdateService& service;
            ~Forget() {
                std::lock_guard<std::mutex> lock(service.mutex_);
                service.cancel_ = nullptr;
            }
        } forget{*this};
        // While this call waits on the network, shutDown() may cancel it through cancel_.
        fetched = fetchFeed(url, cancel);
    }
    Decision decision;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // After a shutdown nothing is recorded or shown, even if the fetch had finished.
        if (stopping_) return;
        subject.userAsked = userAsked_;
        decision = decide(fetched, subject);
        decided_ = true;
    }
    // The windows open outside the lock, so shutDown() can take it and close them while one is
    // showing.
    if (decision.feedRead) settings.recordCheckTime(std::int64_t(std::time(nullptr)));
    if (decision.show == Decision::Show::Message) showMessage(decision.text, decision.failed);
    if (decision.show == Decision::Show::Offer &&
        showOffer(library, decision.text, decision.release) == OfferAnswer::Skip)
        settings.skipVersion(decision.release.version);
}

}  // namespace vel::updater
