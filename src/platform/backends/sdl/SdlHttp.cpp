// HTTP GET on the desktop, through libcurl.
#include "platform/backends/sdl/SdlHttp.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <map>

#include "platform/Log.h"

namespace platform::sdl {
namespace {

// libcurl and the two dozen libraries it brings (TLS, Kerberos, LDAP...) are loaded when the
// first download starts, on its worker thread, rather than linked: the first frame needs none
// of them, and loading them before main took a good part of the start.
struct CurlApi {
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    std::string error;  // why it could not be loaded; empty when it was
};

template <class F>
bool Bind(void* lib, const char* name, F& fn, std::string& error) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    if (!fn && error.empty()) error = std::string("libcurl has no ") + name;
    return fn != nullptr;
}

CurlApi LoadCurl(const std::string& library) {
    CurlApi api;
    void* lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib && library == CurlHttp::kLibrary) lib = dlopen("libcurl.so", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        api.error = "the download library could not be loaded (" + std::string(why ? why : library.c_str()) + ")";
        // Said once: every download fails the same way from here on, and the game goes on.
        Log::Warning("Downloads are off: " + library + " could not be loaded; the game runs without them (" +
                     std::string(why ? why : "no reason given") + ")");
        return api;
    }
    CURLcode (*global_init)(long) = nullptr;
    Bind(lib, "curl_global_init", global_init, api.error);
    Bind(lib, "curl_easy_init", api.easy_init, api.error);
    Bind(lib, "curl_easy_setopt", api.easy_setopt, api.error);
    Bind(lib, "curl_easy_perform", api.easy_perform, api.error);
    Bind(lib, "curl_easy_getinfo", api.easy_getinfo, api.error);
    Bind(lib, "curl_easy_cleanup", api.easy_cleanup, api.error);
    Bind(lib, "curl_easy_strerror", api.easy_strerror, api.error);
    if (api.error.empty() && global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) api.error = "the download library did not start";
    if (!api.error.empty()) Log::Warning("Downloads are off: " + api.error);
    return api;  // the library stays loaded for the rest of the process
}

// Loaded once a process, by the first worker that needs it; the others wait for it.
const CurlApi& Curl(const std::string& library) {
    static std::mutex mutex;
    static std::map<std::string, CurlApi> loaded;
    std::lock_guard lock(mutex);
    auto it = loaded.find(library);
    if (it == loaded.end()) it = loaded.emplace(library, LoadCurl(library)).first;
    return it->second;
}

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
bool Download(const std::string& library, const std::string& url, const WebFetchOptions& options, Transfer& t, HttpResponse& r) {
    const CurlApi& c = Curl(library);
    if (!c.error.empty()) {
        r.error = c.error;
        return true;
    }
    CURL* curl = c.easy_init();
    if (!curl) {
        r.error = "the download could not be started";
        return true;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const char* protocols = options.allowPlainHttp ? "http,https" : "https";
    c.easy_setopt(curl, CURLOPT_URL, url.c_str());
    c.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    c.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // required with threads
    c.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    c.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    c.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    c.easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    c.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Millis(options.connectTimeout));
    c.easy_setopt(curl, CURLOPT_TIMEOUT_MS, Millis(options.totalTimeout));
    // A length announced in advance is refused before any of the body arrives.
    c.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBodyBytes));
    c.easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    c.easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    c.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    c.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    c.easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    c.easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    c.easy_setopt(curl, CURLOPT_USERAGENT, "castle-pairs");

    CURLcode rc = c.easy_perform(curl);
    c.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    c.easy_cleanup(curl);

    if (rc == CURLE_ABORTED_BY_CALLBACK) return false;
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        r.error = BodyTooLargeError(options.maxBodyBytes);
    } else if (rc != CURLE_OK) {
        r.error = errorBuffer[0] ? std::string(errorBuffer) : std::string(c.easy_strerror(rc));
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
    std::lock_guard lock(mutex_);
    ReapFinished();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread t([library = library_, url, options, queue = std::move(deliverTo), done = std::move(done), stopping = stopping_,
                   finished]() mutable {
        Transfer tr;
        tr.maxBody = options.maxBodyBytes;
        tr.queue = queue;
        tr.stopping = stopping;
        HttpResponse r;
        if (Download(library, url, options, tr, r)) {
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
