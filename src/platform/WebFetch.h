#pragma once
// HTTP GET of a small text file, through the backend: nothing waits, GetAsync returns at once
// and the callback runs on the main thread during a later frame. The backend fetches; here
// the answer is judged the same way on every backend (status, UTF-8).
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Http.h"

namespace platform {

struct WebFetchResult {
    bool ok = false;
    long status = 0;    // HTTP status; 0 when no response came
    std::string body;   // valid UTF-8; empty unless ok
    std::string error;  // why it failed; empty when ok
};

class WebFetch {
public:
    using Callback = std::function<void(const WebFetchResult&)>;

    // Starts the download on the current engine's backend and returns at once. The callback
    // runs on the main thread at the start of a later frame, always (success or failure),
    // except when the engine is destroyed first: then the download is abandoned and the
    // callback never runs.
    // Failures: no connection, a timeout, a status outside 200-299, a body larger than
    // maxBodyBytes, a body that is not valid UTF-8, a scheme other than https.
    static void GetAsync(const std::string& url, const WebFetchOptions& options, Callback callback);
    static void GetAsync(const std::string& url, Callback callback) { GetAsync(url, WebFetchOptions{}, std::move(callback)); }

    // What the caller is told for what came back.
    static WebFetchResult Judge(HttpResponse response);

    // Downloads of the current engine's backend that have not finished yet.
    static size_t RunningCount();
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace platform
