/*
 * Fetches a feed URL with WinHTTP on the calling thread and turns every outcome into a
 * FetchResult. fetchFeed builds a FeedFetch, whose run() cracks the address, opens the session,
 * connection and request in that order, requires status 200 and reads the body in chunks. Each
 * handle is registered with the caller's FetchCancel through keep(), so another thread calling
 * cancel() can close them all and make the blocking WinHTTP calls fail. The FeedFetch destructor
 * then releases whatever the cancel left. FetchCancel's mutex serialises tracking, untracking and
 * cancelling.
 */
#include "feed_download.h"

#include <algorithm>
#include <vector>

#include "appcast.h"

namespace vel::updater {

namespace {

constexpr int kStepTimeoutMs = 10000;

// Asks first for the UTF-16 length, then converts into a buffer of that size; if the first call
// fails it returns 0, giving an empty string, which run() reports as BadAddress.
std::wstring widened(const std::string& text) {
    if (text.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(std::max(length, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

FetchResult failure(FetchResult::Kind kind, std::string detail = {}) {
    FetchResult result;
    result.kind = kind;
    result.detail = std::move(detail);
    return result;
}

// Sorts error codes into the failure kinds the user's message tells apart; any other code keeps
// its number in detail, so error 5 becomes "error 5".
FetchResult failureFromError(DWORD error) {
    switch (error) {
        // Wine passes some socket errors up as they are.
        case ERROR_WINHTTP_TIMEOUT:
        case WSAETIMEDOUT: return failure(FetchResult::Kind::TimedOut);
        case WSAECONNREFUSED:
        case ERROR_WINHTTP_CANNOT_CONNECT:
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        case ERROR_WINHTTP_CONNECTION_ERROR: return failure(FetchResult::Kind::NoConnection);
        case ERROR_WINHTTP_SECURE_FAILURE: return failure(FetchResult::Kind::Failed, "the secure connection was refused");
        default: return failure(FetchResult::Kind::Failed, "error " + std::to_string(error));
    }
}

// An exact, case-sensitive match on the cracked host name.
bool isLoopback(const std::wstring& host) {
    return host == L"127.0.0.1" || host == L"localhost" || host == L"[::1]";
}

}  // namespace

// One fetch's three handles, each closed when the fetch ends or is cancelled.
class FeedFetch {
public:
    explicit FeedFetch(FetchCancel& cancel) : cancel_(cancel) {}
    // Closes the request, then the connection, then the session, the reverse of opening. Each
    // close goes through untrack, which closes a handle only while the cancel still holds it, so
    // handles cancel() already closed are not closed again.
    ~FeedFetch() {
        for (int i = 2; i >= 0; --i) close(i);
    }
    FeedFetch(const FeedFetch&) = delete;
    FeedFetch& operator=(const FeedFetch&) = delete;

    FetchResult run(const std::string& url);

private:
    // A null handle means the WinHTTP call failed, and GetLastError still holds its reason for
    // lastFailure(). If the fetch was cancelled, the new handle is closed here and lastFailure()
    // reports "cancelled".
    bool keep(int slot, HINTERNET handle) {
        if (!handle) return false;
        if (!cancel_.track(handle)) {
            WinHttpCloseHandle(handle);
            return false;
        }
        handles_[slot] = handle;
        return true;
    }
    void close(int slot) {
        if (!handles_[slot]) return;
        cancel_.untrack(handles_[slot]);
        handles_[slot] = nullptr;
    }
    // The error code is taken before cancelled() runs. When the fetch was cancelled, the error
    // from the closed handle is replaced by "cancelled".
    FetchResult lastFailure() const {
        const DWORD error = GetLastError();
        if (cancel_.cancelled()) return failure(FetchResult::Kind::Failed, "cancelled");
        return failureFromError(error);
    }

    FetchCancel& cancel_;
    // Indexed in the order the handles are opened; the destructor closes from 2 down to 0.
    HINTERNET handles_[3] = {};  // session, connection, request
};

FetchResult FeedFetch::run(const std::string& url) {
    std::wstring wideUrl = widened(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    wchar_t host[256] = {}, path[2048] = {};
    parts.lpszHostName = host;
    parts.dwHostNameLength = DWORD(std::size(host));
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = DWORD(std::size(path));
    // Only http and https pass, and a URL without a host name is refused as well.
    if (wideUrl.empty() || !WinHttpCrackUrl(wideUrl.c_str(), DWORD(wideUrl.size()), 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) || host[0] == 0)
        return failure(FetchResult::Kind::BadAddress);

    // The machine's own address never goes through a proxy.
    const DWORD access = isLoopback(host) ? WINHTTP_ACCESS_TYPE_NO_PROXY : WINHTTP_ACCESS_TYPE_DEFAULT_PROXY;
    if (!keep(0, WinHttpOpen(L"corvanthelmist update check", access, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0)))
        return lastFailure();
    // The four values are the resolve, connect, send and receive limits, each 10000 ms.
    WinHttpSetTimeouts(handles_[0], kStepTimeoutMs, kStepTimeoutMs, kStepTimeoutMs, kStepTimeoutMs);
    if (!keep(1, WinHttpConnect(handles_[0], host, parts.nPort, 0))) return lastFailure();
    const DWORD secure = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
    if (!keep(2, WinHttpOpenRequest(handles_[1], L"GET", path[0] ? path : L"/", nullptr, WINHTTP_NO_REFERER,
                                    WINHTTP_DEFAULT_ACCEPT_TYPES, secure)))
        return lastFailure();
    // Waiting for the answer has a limit of its own, apart from the four above.
    DWORD responseTimeout = kStepTimeoutMs;
    WinHttpSetOption(handles_[2], WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout, sizeof responseTimeout);
    WinHttpSetTimeouts(handles_[2], kStepTimeoutMs, kStepTimeoutMs, kStepTimeoutMs, kStepTimeoutMs);
    if (!WinHttpSendRequest(handles_[2], WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(handles_[2], nullptr))
        return lastFailure();

    // Queried as a number, so status receives a DWORD rather than text; size must give the
    // buffer's byte count.
    DWORD status = 0, size = sizeof status;
    if (!WinHttpQueryHeaders(handles_[2], WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
        return lastFailure();
    // Any status but 200, including other 2xx codes and redirects WinHTTP did not follow, is
    // reported with its code and no body.
    if (status != 200) {
        FetchResult result;
        result.kind = FetchResult::Kind::HttpStatus;
        result.status = int(status);
        return result;
    }

    FetchResult result;
    result.kind = FetchResult::Kind::Body;
    // Reads 16 KiB at a time; a successful read of zero bytes marks the end of the body.
    std::vector<char> chunk(16384);
    for (;;) {
        DWORD got = 0;
        if (!WinHttpReadData(handles_[2], chunk.data(), DWORD(chunk.size()), &got)) return lastFailure();
        if (got == 0) break;
        // Checked before appending, so the body never exceeds kMaxFeedBytes: a feed of exactly 1
        // MiB is accepted, one byte more is TooLarge.
        if (result.body.size() + got > kMaxFeedBytes) return failure(FetchResult::Kind::TooLarge);
        result.body.append(chunk.data(), got);
    }
    return result;
}

// Holding the lock keeps this from interleaving with track or untrack. Afterwards track refuses
// every new handle, so a fetch caught between two WinHTTP calls stops at its next keep().
void FetchCancel::cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
    // Closing a handle another thread waits on ends that wait.
    for (HINTERNET& handle : handles_) {
        if (handle) WinHttpCloseHandle(handle);
        handle = nullptr;
    }
}

bool FetchCancel::cancelled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cancelled_;
}

// Returns false when cancelled or when all three slots are taken; the caller then closes the
// handle itself.
bool FetchCancel::track(HINTERNET handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_) return false;
    for (HINTERNET& slot : handles_)
        if (!slot) {
            slot = handle;
            return true;
        }
    return false;
}

// Closes the handle only if it is still tracked, so one that cancel() already closed is not closed
// a second time.
void FetchCancel::untrack(HINTERNET handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (HINTERNET& slot : handles_)
        if (slot == handle) {
            WinHttpCloseHandle(handle);
            slot = nullptr;
        }
}

// The temporary FeedFetch is destroyed at the end of this statement, so its handles are released
// before the caller sees the result.
FetchResult fetchFeed(const std::string& url, FetchCancel& cancel) { return FeedFetch(cancel).run(url); }

}  // namespace vel::updater
