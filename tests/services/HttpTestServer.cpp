// A tiny local HTTP server for the download tests.
#include "HttpTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace pairs::test {

namespace {
// Serves canned responses over loopback sockets, one thread for accepting and one for each
// connection. The constructor binds, listens and starts AcceptLoop, which hands each accepted
// socket to a thread running Serve; that thread closes the socket when Serve returns. Routes,
// recorded requests and the list of connection threads are shared under mutex_. Waiting goes
// through WaitReadable, which also polls a wake pipe, so Stop can end all the waits at once.
const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 301: return "Moved Permanently";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

// send may take only part of the data, so this loops until all is written. MSG_NOSIGNAL turns a
// closed peer into an error return; without it SIGPIPE could end the test process.
bool SendAll(int fd, const char* data, size_t len) {
    while (len > 0) {
        ssize_t n = ::send(fd, data, len, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;  // the client went away (as it does past the body limit)
        data += n;
        len -= size_t(n);
    }
    return true;
}

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}
}  // namespace

HttpTestServer::HttpTestServer(std::chrono::milliseconds lifetime) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::runtime_error("socket failed");
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Port 0 lets the kernel pick a free port; getsockname then reads back which one.
    sockaddr_in a = Loopback(0);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listenFd_, 16) != 0)
        throw std::runtime_error("bind/listen on 127.0.0.1 failed");
    socklen_t len = sizeof a;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    if (::pipe2(wakePipe_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    auto end = std::chrono::steady_clock::now() + lifetime;
    acceptThread_ = std::thread([this, end] { AcceptLoop(end); });
}

HttpTestServer::~HttpTestServer() {
    Stop();
    ::close(listenFd_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

void HttpTestServer::Stop() {
    if (!stopping_.exchange(true)) {
        char c = 1;
        // The byte is never read, so the pipe stays readable and wakes every thread that polls it,
        // now or later.
        [[maybe_unused]] ssize_t n = ::write(wakePipe_[1], &c, 1);
    }
    // Only the accept thread adds to connections_, so once it is joined the list can't grow.
    if (acceptThread_.joinable()) acceptThread_.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        // The threads are joined outside the lock, because Serve takes mutex_ too and would
        // deadlock against a joiner holding it.
        threads.swap(connections_);
    }
    for (auto& t : threads) t.join();
}

void HttpTestServer::Route(const std::string& path, Response r) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(r);
}

std::vector<std::string> HttpTestServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int HttpTestServer::ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);  // bound but never listening, and now free: nothing answers there
    return ntohs(a.sin_port);
}

bool HttpTestServer::WaitReadable(int fd, int timeoutMs) const {
    pollfd p[2] = {{fd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    int n = ::poll(p, 2, timeoutMs);
    // Timeout, poll error and stopping all give false, so callers that must go on check stopping_
    // or the time themselves.
    if (n <= 0 || (p[1].revents & POLLIN) || stopping_) return false;
    // Hang-up and error count as readable, so that the recv or accept that follows reports them.
    return (p[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void HttpTestServer::AcceptLoop(std::chrono::steady_clock::time_point end) {
    while (!stopping_) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;  // the server's time is up
        // Waits at most 100 ms at a time, or less near the end: with 30 ms left it polls for 30.
        if (!WaitReadable(listenFd_, int(std::min<long long>(left, 100)))) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, fd] {
            Serve(fd);
            ::close(fd);
        });
    }
    // Reached when the lifetime runs out too, so open connections also end at their next check.
    stopping_ = true;
}

void HttpTestServer::Serve(int fd) {
    std::string request;
    char buf[4096];
    // The headers may arrive in several pieces, so the blank line is searched for in everything
    // gathered so far.
    while (request.find("\r\n\r\n") == std::string::npos) {
        if (!WaitReadable(fd, 2000)) return;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        request.append(buf, size_t(n));
        if (request.size() > 64 * 1024) return;
    }
    // "GET /path?query HTTP/1.1"
    size_t sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
    // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is "/a?b=1" and the path
    // "/a". Without a '?' the path is the whole target.
    std::string target = request.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string path = target.substr(0, target.find('?'));
    Response r;
    {
        // The response is copied under the lock, so a slow or stalled answer doesn't block Route
        // or Requests.
        std::lock_guard lock(mutex_);
        requests_.push_back(target);
        auto it = routes_.find(path);
        if (it != routes_.end()) r = it->second;
        else r = Response{404, "not found", true, false};
    }
    if (r.stall) {
        // Answer nothing; end when the client gives up or the server stops.
        while (!stopping_)
            if (WaitReadable(fd, 100) && ::recv(fd, buf, sizeof buf, 0) <= 0) return;
        return;
    }
    if (r.delay.count() > 0) {
        // The delay passes in 10 ms waits on the wake pipe, so Stop cuts it short.
        auto until = std::chrono::steady_clock::now() + r.delay;
        while (!stopping_ && std::chrono::steady_clock::now() < until) WaitReadable(wakePipe_[0], 10);
        if (stopping_) return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + Reason(r.status) +
                       "\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\n";
    if (r.announceLength) head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    head += "\r\n";
    if (!SendAll(fd, head.data(), head.size())) return;
    SendAll(fd, r.body.data(), r.body.size());
    ::shutdown(fd, SHUT_WR);
}

}  // namespace pairs::test
