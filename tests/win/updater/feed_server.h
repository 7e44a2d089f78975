// A small HTTP server on 127.0.0.1 for update-check tests, run by the test
// itself on a thread: it answers every request with the feed it is told to
// serve (or a status, or silence), counts the requests, and stops by itself
// after a bounded time even if the test never stops it.
#pragma once

#include <winsock2.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace vel::test {

class FeedServer {
public:
    enum class Mode { Answer, Silent };

    explicit FeedServer(std::chrono::seconds lifetime = std::chrono::seconds(240));
    ~FeedServer();
    FeedServer(const FeedServer&) = delete;
    FeedServer& operator=(const FeedServer&) = delete;

    // What the next requests get: `status` with `body`, or no answer at all
    // (the connection is held open until the server stops).
    void serve(int status, std::string body);
    void keepSilent();

    int port() const { return port_; }
    int requests() const { return requests_; }

    // An address on this machine where nothing listens: a refused connection.
    static int closedPort();

private:
    void run();
    void answer(SOCKET client);

    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::chrono::steady_clock::time_point end_;
    std::mutex mutex_;
    Mode mode_ = Mode::Answer;
    int status_ = 404;
    std::string body_;
    std::thread thread_;
};

}  // namespace vel::test
