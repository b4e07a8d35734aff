#include "platform/WebFetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"

namespace platform {
namespace {

// Set when the process is ending: transfers still running give up at their next progress call.
std::atomic<bool> gShuttingDown{false};

// The worker threads. Finished ones are joined when the next download starts; whatever is
// left is stopped and joined when the process ends, so no thread outlives the program's data.
class Workers {
public:
    static Workers& Get() {
        static Workers w;
        return w;
    }
    void Start(std::function<void()> job) {
        std::lock_guard lock(mutex_);
        ReapFinished();
        auto finished = std::make_shared<std::atomic<bool>>(false);
        std::thread t([job = std::move(job), finished] {
            job();
            finished->store(true);
        });
        workers_.push_back({std::move(t), std::move(finished)});
    }
    size_t Running() {
        std::lock_guard lock(mutex_);
        return size_t(std::count_if(workers_.begin(), workers_.end(), [](const Worker& w) { return !w.finished->load(); }));
    }
    ~Workers() {
        gShuttingDown = true;
        std::lock_guard lock(mutex_);
        for (auto& w : workers_)
            if (w.thread.joinable()) w.thread.join();
    }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void ReapFinished() {
        std::erase_if(workers_, [](Worker& w) {
            if (!w.finished->load()) return false;
            w.thread.join();
            return true;
        });
    }
    std::mutex mutex_;
    std::vector<Worker> workers_;
};

struct Transfer {
    std::string body;
    size_t maxBody = 0;
    bool tooLarge = false;
    std::shared_ptr<MainThreadQueue> queue;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t len = size * count;
    if (t->body.size() + len > t->maxBody) {
        t->tooLarge = true;
        return 0;  // anything but len stops the transfer
    }
    t->body.append(data, len);
    return len;
}

// Called often while the transfer runs (about once a second while it stalls).
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return (gShuttingDown.load() || !t->queue->IsOpen()) ? 1 : 0;
}

long Millis(std::chrono::milliseconds d) { return long(std::max<std::chrono::milliseconds::rep>(1, d.count())); }

// Runs on the worker thread. Returns false when the transfer was abandoned (nobody is
// waiting for the result any more).
bool Download(const std::string& url, const WebFetchOptions& options, Transfer& t, WebFetchResult& r) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "the download could not be started";
        return true;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const char* protocols = options.allowPlainHttp ? "http,https" : "https";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // required with threads
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Millis(options.connectTimeout));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, Millis(options.totalTimeout));
    // A length announced in advance is refused before any of the body arrives.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "castle-pairs");

    CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(curl);

    if (rc == CURLE_ABORTED_BY_CALLBACK) return false;
    std::string tooLarge = "the body is larger than " + std::to_string(options.maxBodyBytes) + " bytes";
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        r.error = tooLarge;
    } else if (rc != CURLE_OK) {
        r.error = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(rc));
    } else if (r.status < 200 || r.status > 299) {
        r.error = "HTTP status " + std::to_string(r.status);
    } else if (!IsValidUtf8(t.body)) {
        r.error = "the body is not valid UTF-8";
    } else {
        r.ok = true;
        r.body = std::move(t.body);
    }
    return true;
}

}  // namespace

void WebFetch::GetAsync(const std::string& url, const WebFetchOptions& options, Callback callback) {
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("WebFetch: no engine to deliver the download of " + url + " to");
        return;
    }
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    auto queue = engine->mainThreadQueue();
    Workers::Get().Start([url, options, queue, callback = std::move(callback)]() mutable {
        Transfer t;
        t.maxBody = options.maxBodyBytes;
        t.queue = queue;
        WebFetchResult r;
        if (!Download(url, options, t, r)) return;
        // Refused once the engine is gone; the callback then never runs.
        queue->Post([callback = std::move(callback), r = std::move(r)] { callback(r); });
    });
}

size_t WebFetch::RunningCount() { return Workers::Get().Running(); }

bool WebFetch::WaitUntilIdle(std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (RunningCount() > 0) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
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
        if (n - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
        if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
        i += len;
    }
    return true;
}

}  // namespace platform
