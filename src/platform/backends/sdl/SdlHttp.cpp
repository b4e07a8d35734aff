#include "platform/backends/sdl/SdlHttp.h"

#include <curl/curl.h>

#include <algorithm>

#include "platform/Log.h"

namespace platform::sdl {
namespace {

struct Transfer {
    std::string body;
    size_t maxBody = 0;
    bool tooLarge = false;
    std::shared_ptr<MainThreadQueue> queue;
    std::shared_ptr<std::atomic<bool>> stopping;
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
    return (t->stopping->load() || !t->queue->IsOpen()) ? 1 : 0;
}

long Millis(std::chrono::milliseconds d) { return long(std::max<std::chrono::milliseconds::rep>(1, d.count())); }

// Runs on the worker thread. False when the transfer was abandoned (nobody is waiting for
// the answer any more).
bool Download(const std::string& url, const WebFetchOptions& options, Transfer& t, HttpResponse& r) {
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
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        r.error = BodyTooLargeError(options.maxBodyBytes);
    } else if (rc != CURLE_OK) {
        r.error = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(rc));
    } else {
        r.body = std::move(t.body);
    }
    return true;
}

}  // namespace

CurlHttp::~CurlHttp() {
    stopping_->store(true);
    std::lock_guard lock(mutex_);
    for (auto& w : workers_)
        if (w.thread.joinable()) w.thread.join();
}

void CurlHttp::Get(const std::string& url, const WebFetchOptions& options, std::shared_ptr<MainThreadQueue> deliverTo,
                   HttpCallback done) {
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    std::lock_guard lock(mutex_);
    ReapFinished();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread t([url, options, queue = std::move(deliverTo), done = std::move(done), stopping = stopping_, finished]() mutable {
        Transfer tr;
        tr.maxBody = options.maxBodyBytes;
        tr.queue = queue;
        tr.stopping = stopping;
        HttpResponse r;
        if (Download(url, options, tr, r)) {
            // Refused once the engine is gone; done then never runs.
            queue->Post([done = std::move(done), r = std::move(r)]() mutable { done(std::move(r)); });
        }
        finished->store(true);
    });
    workers_.push_back({std::move(t), std::move(finished)});
}

size_t CurlHttp::Running() const {
    std::lock_guard lock(mutex_);
    return size_t(std::count_if(workers_.begin(), workers_.end(), [](const Worker& w) { return !w.finished->load(); }));
}

// Finished workers are joined when the next download starts.
void CurlHttp::ReapFinished() {
    std::erase_if(workers_, [](Worker& w) {
        if (!w.finished->load()) return false;
        w.thread.join();
        return true;
    });
}

}  // namespace platform::sdl
