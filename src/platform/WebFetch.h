#pragma once
// HTTP GET of a small text file, off the main thread. The download runs on a worker thread
// (libcurl); its result is handed to the main thread and the callback runs there, during a
// later frame. Nothing waits: GetAsync returns at once.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

struct WebFetchOptions {
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds totalTimeout{10000};
    // A longer body is a failure, and the transfer stops as soon as it is exceeded.
    size_t maxBodyBytes = 64 * 1024;
    // Only https unless this is set (tests serve plain http on the loopback).
    bool allowPlainHttp = false;
};

struct WebFetchResult {
    bool ok = false;
    long status = 0;    // HTTP status; 0 when no response came
    std::string body;   // valid UTF-8; empty unless ok
    std::string error;  // why it failed; empty when ok
};

class WebFetch {
public:
    using Callback = std::function<void(const WebFetchResult&)>;

    // Starts the download and returns at once. The callback runs on the main thread at the
    // start of a later frame, always (success or failure), except when the engine is
    // destroyed first: then the download is abandoned and the callback never runs.
    // Failures: no connection, a timeout, a status outside 200-299, a body larger than
    // maxBodyBytes, a body that is not valid UTF-8, a scheme other than https.
    static void GetAsync(const std::string& url, const WebFetchOptions& options, Callback callback);
    static void GetAsync(const std::string& url, Callback callback) { GetAsync(url, WebFetchOptions{}, std::move(callback)); }

    // Downloads whose worker thread has not finished yet.
    static size_t RunningCount();
    // Waits (on the calling thread) until no worker is left; false if limit passed first.
    // For shutdown and tests only: never call it from a frame.
    static bool WaitUntilIdle(std::chrono::milliseconds limit);
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace platform
