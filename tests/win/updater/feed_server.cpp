/*
 * Serves canned HTTP answers on a loopback port chosen by the system. The constructor opens the
 * listener and starts `run` on a thread, which accepts one connection at a time. It reads up to
 * the end of the headers, counts the request, then either answers with the current status and body
 * or holds the socket open when silent. `serve` and `keepSilent` change the mode under `mutex_`,
 * so each later request sees it. The loop ends on `stop_`, on the lifetime's end or when there is
 * no listener.
 */
#include "feed_server.h"

#include <ws2tcpip.h>

#include <vector>

namespace vel::test {

namespace {

// Only 200 and 404 get their own reason text; any other status goes out as "Error".
const char* reasonOf(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        default: return "Error";
    }
}

// Reads back the port the system assigned when the socket was bound to port 0, converted from
// network byte order.
int boundPort(SOCKET socket) {
    sockaddr_in address{};
    int size = sizeof address;
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

// Port 0 lets the system pick a free port, and the loopback address keeps the listener reachable
// only from this machine.
SOCKET listenOnLoopback() {
    SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(socket, 8) != 0) {
        closesocket(socket);
        return INVALID_SOCKET;
    }
    return socket;
}

// Waits up to 100 ms for `socket` to be readable.
bool readable(SOCKET socket) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    timeval wait{0, 100000};
    return select(0, &set, nullptr, nullptr, &wait) > 0;
}

}  // namespace

// Winsock starts before any socket call and is cleaned up in the destructor. The thread starts
// last, so `run` sees `listener_` already set; without a listener `port_` stays 0 and `run`
// returns at once.
FeedServer::FeedServer(std::chrono::seconds lifetime) : end_(std::chrono::steady_clock::now() + lifetime) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = listenOnLoopback();
    if (listener_ != INVALID_SOCKET) port_ = boundPort(listener_);
    thread_ = std::thread([this] { run(); });
}

// `readable` waits at most 100 ms, so `run` notices `stop_` quickly. Joining before closing the
// listener keeps `run` from using a closed socket.
FeedServer::~FeedServer() {
    stop_ = true;
    thread_.join();
    if (listener_ != INVALID_SOCKET) closesocket(listener_);
    WSACleanup();
}

void FeedServer::serve(int status, std::string body) {
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = Mode::Answer;
    status_ = status;
    body_ = std::move(body);
}

void FeedServer::keepSilent() {
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = Mode::Silent;
}

// Once the socket is closed nothing listens on that port, unless another socket takes it in the
// meantime.
int FeedServer::closedPort() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET socket = listenOnLoopback();
    const int port = boundPort(socket);
    closesocket(socket);
    WSACleanup();
    return port;
}

void FeedServer::run() {
    std::vector<SOCKET> held;  // silent connections, closed when the server stops
    while (!stop_ && std::chrono::steady_clock::now() < end_ && listener_ != INVALID_SOCKET) {
        if (!readable(listener_)) continue;
        SOCKET client = accept(listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET) continue;
        // The request line and headers, bounded; the body of a GET is empty.
        std::string request;
        char buffer[1024];
        const auto readEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Reading stops at the blank line after the headers, at 16384 bytes, after 5 s, or when
        // the client closes. The request is never parsed: every request gets the same answer.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 &&
               std::chrono::steady_clock::now() < readEnd) {
            if (!readable(client)) continue;
            const int got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, std::size_t(got));
        }
        // It is counted even when the read ended early.
        ++requests_;
        bool silent;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            silent = mode_ == Mode::Silent;
        }
        if (silent) {
            // A held client gets nothing until `run` ends and closes it.
            held.push_back(client);
            continue;
        }
        answer(client);
        closesocket(client);
    }
    for (SOCKET client : held) closesocket(client);
}

void FeedServer::answer(SOCKET client) {
    std::string response;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The whole response is built under the lock, so a concurrent `serve` cannot pair one
        // call's status with another's body.
        response = "HTTP/1.1 " + std::to_string(status_) + " " + reasonOf(status_) +
                   "\r\nContent-Type: application/rss+xml\r\nContent-Length: " + std::to_string(body_.size()) +
                   "\r\nConnection: close\r\n\r\n" + body_;
    }
    // `send` may take only part of the buffer, so it loops until all is sent or an error stops it.
    for (std::size_t sent = 0; sent < response.size();) {
        const int n = send(client, response.data() + sent, int(response.size() - sent), 0);
        if (n <= 0) break;
        sent += std::size_t(n);
    }
    // Ends the sending side, so the client sees the end of the response before the socket closes.
    shutdown(client, SD_SEND);
}

}  // namespace vel::test
