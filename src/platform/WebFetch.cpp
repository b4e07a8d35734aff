// HTTP GET of a small text file, answered on the main thread.
#include "platform/WebFetch.h"

#include <cstdint>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace platform {

// Runs a GET through the current engine's backend and turns the raw HttpResponse into the
// WebFetchResult the caller sees. The lambda owns the callback until the backend delivers the
// response by way of the main thread queue, and Judge runs there, just before the callback. Judge
// tests a transport error first, then the status, then the encoding, so the first failure gives
// the message, and the body is handed over only when all three pass.
void WebFetch::GetAsync(const std::string& url, const WebFetchOptions& options, Callback callback) {
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("WebFetch: no engine to deliver the download of " + url + " to");
        return;
    }
    engine->backend().HttpGet(url, options, engine->mainThreadQueue(),
                              [callback = std::move(callback)](HttpResponse r) { callback(Judge(std::move(r))); });
}

WebFetchResult WebFetch::Judge(HttpResponse r) {
    WebFetchResult out;
    // Copied before the checks, so a failed result still tells the status, such as 404.
    out.status = r.status;
    if (!r.error.empty()) {
        out.error = std::move(r.error);
    } else if (r.status < 200 || r.status > 299) {
        out.error = "HTTP status " + std::to_string(r.status);
    } else if (!IsValidUtf8(r.body)) {
        out.error = "the body is not valid UTF-8";
    } else {
        out.ok = true;
        out.body = std::move(r.body);
    }
    return out;
}

size_t WebFetch::RunningCount() {
    Engine* engine = Engine::Current();
    return engine ? engine->backend().HttpRunning() : 0;
}

bool IsValidUtf8(std::string_view s) {
    size_t i = 0, n = s.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07u;
        } else {
            return false;  // a continuation byte, C0/C1 (always overlong) or F5 and above
        }
        // Subtracting keeps the test free of overflow, since i < n holds here.
        if (n - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        // E0 80 AF has well-formed bytes but decodes to 0x2F, which is below 0x800 and so
        // overlong.
        if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
        if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
        i += len;
    }
    return true;
}

}  // namespace platform
