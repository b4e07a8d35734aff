#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for the download tests: an ephemeral port, one
// thread per connection, every response closes its connection. It stops by itself after
// `lifetime` (and at destruction), so a test that goes wrong cannot leave it running.
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pairs::test {

class HttpTestServer {
public:
    struct Response {
        int status = 200;
        std::string body;
        bool announceLength = true;  // false: no Content-Length, the body ends with the connection
        bool stall = false;          // read the request, then answer nothing until the server stops
        std::chrono::milliseconds delay{0};  // wait this long before answering
    };

    explicit HttpTestServer(std::chrono::milliseconds lifetime = std::chrono::seconds(30));
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Requests for other paths get 404.
    void Route(const std::string& path, Response r);
    int port() const { return port_; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Request targets (path and query) received so far.
    std::vector<std::string> Requests() const;
    void Stop();

    // A loopback port on which nothing listens: connections to it are refused.
    static int ClosedPort();

private:
    void AcceptLoop(std::chrono::steady_clock::time_point end);
    void Serve(int fd);
    bool WaitReadable(int fd, int timeoutMs) const;  // false when stopping or timed out

    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    std::map<std::string, Response> routes_;
    std::vector<std::string> requests_;
    std::vector<std::thread> connections_;
};

}  // namespace pairs::test
