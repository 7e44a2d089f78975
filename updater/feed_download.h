// Fetches the update feed over HTTP(S) with WinHTTP: at most 10 seconds for
// each step, at most kMaxFeedBytes, redirects only as WinHTTP allows them
// (never from https down to http). Another thread can cut a fetch short.
#pragma once

#include <windows.h>
#include <winhttp.h>

#include <mutex>
#include <string>

#include "update_decision.h"

namespace vel::updater {

// Lets cleanup() end a fetch that is waiting on the network: closing the
// handles makes WinHTTP's blocking calls return at once.
class FetchCancel {
public:
    void cancel();
    bool cancelled() const;

private:
    friend class FeedFetch;
    bool track(HINTERNET handle);  // false once cancelled: the caller closes it
    void untrack(HINTERNET handle);

    mutable std::mutex mutex_;
    bool cancelled_ = false;
    HINTERNET handles_[3] = {};
};

FetchResult fetchFeed(const std::string& url, FetchCancel& cancel);

}  // namespace vel::updater
