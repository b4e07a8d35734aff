#pragma once
// HTTP GET as the backend offers it. The desktop backend downloads on a worker thread; a
// browser build fetches; the headless backend serves answers that tests set up. None of
// them blocks the main thread, and every answer comes back on it.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace platform {

struct WebFetchOptions {
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds totalTimeout{10000};
    // A longer body is a failure, and the transfer stops as soon as it is exceeded.
    size_t maxBodyBytes = 64 * 1024;
    // Only https unless this is set (tests serve plain http on the loopback).
    bool allowPlainHttp = false;
};

// What came back from the network, before anyone judged it.
struct HttpResponse {
    long status = 0;    // 0 when no response came
    std::string body;   // empty when error is set
    std::string error;  // empty when a response came whole: no connection, a timeout, a
                        // refused scheme, a body over maxBodyBytes
};

using HttpCallback = std::function<void(HttpResponse)>;

// The error a backend gives for a body over the limit, the same on every backend.
inline std::string BodyTooLargeError(size_t maxBodyBytes) {
    return "the body is larger than " + std::to_string(maxBodyBytes) + " bytes";
}

}  // namespace platform
