// HTTP GET in the browser build, through the page's fetch().
#ifdef __EMSCRIPTEN__
#include "platform/backends/sdl/BrowserHttp.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

namespace platform::sdl {
namespace {
// Runs each GET through the page's fetch() and brings its answer back to the caller's queue. Get
// files the callback under a fresh id and starts the script, which ends in pairs_http_done; that
// builds the response and passes it to Finish, which posts the callback. The C entry point has no
// object to work on, so gCurrent carries it across: Get sets it and the destructor clears it.
BrowserHttp* gCurrent = nullptr;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace
}  // namespace platform::sdl

// clang-format off
// Ends in pairs_http_done(id, status, body, length, error) exactly once per id. A body is
// refused by its announced length first, then by what arrived; the whole request, body
// included, must finish within the time limit. A redirect may not leave the allowed schemes.
EM_JS(void, pairs_http_start, (int id, const char* urlPtr, int timeoutMs, double maxBytes, int allowPlainHttp), {
    var url = UTF8ToString(urlPtr);
    var done = false;
    var controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
    var timer = 0;
    var finish = function(status, bytes, error) {
        // A timeout aborts the fetch, which then also rejects and reaches the catch below; only
        // the first outcome may be reported.
        if (done) return;
        done = true;
        clearTimeout(timer);
        var body = 0, length = 0, err = 0;
        if (bytes) {
            length = bytes.length;
            // Both buffers are handed over to pairs_http_done, which frees them. The extra byte
            // keeps the request above zero for an empty body.
            body = _malloc(length + 1);
            HEAPU8.set(bytes, body);
        }
        if (error) {
            var n = lengthBytesUTF8(error) + 1;
            err = _malloc(n);
            stringToUTF8(error, err, n);
        }
        _pairs_http_done(id, status, body, length, err);
    };
    var tooLarge = 'the body is larger than ' + maxBytes + ' bytes';
    timer = setTimeout(function() {
        // The rejection caused by abort arrives later, so the timeout message still wins.
        if (controller) controller.abort();
        finish(0, null, 'the download timed out');
    }, timeoutMs);
    var allowed = function(u) { return /^https:/i.test(u) || (allowPlainHttp && /^http:/i.test(u)); };
    fetch(url, { method: 'GET', redirect: 'follow', cache: 'no-store', credentials: 'omit',
                 signal: controller ? controller.signal : undefined })
        .then(function(response) {
            if (response.url && !allowed(response.url)) { finish(0, null, 'redirected to a refused address'); return; }
            // A missing header reads as 0 and passes here; the check on the received buffer then
            // decides.
            var announced = Number(response.headers.get('Content-Length'));
            if (announced > maxBytes) {
                if (controller) controller.abort();
                finish(response.status, null, tooLarge);
                return;
            }
            return response.arrayBuffer().then(function(buffer) {
                if (buffer.byteLength > maxBytes) finish(response.status, null, tooLarge);
                else finish(response.status, new Uint8Array(buffer), null);
            });
        })
        .catch(function(e) { finish(0, null, 'no connection (' + (e && e.message ? e.message : e) + ')'); });
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void pairs_http_done(int id, int status, char* body, int length, char* error) {
    platform::HttpResponse r;
    r.status = status;
    // An error replaces the body but keeps the status, as for a body that is too large.
    if (error) r.error = error;
    else if (body) r.body.assign(body, size_t(length));
    std::free(body);
    std::free(error);
    if (auto* http = platform::sdl::BrowserHttp::Current()) http->Finish(id, std::move(r));
}

namespace platform::sdl {

BrowserHttp* BrowserHttp::Current() { return gCurrent; }

BrowserHttp::~BrowserHttp() {
    if (gCurrent == this) gCurrent = nullptr;  // answers still on their way are dropped
}

void BrowserHttp::Get(const std::string& url, const WebFetchOptions& options, std::shared_ptr<MainThreadQueue> deliverTo,
                      HttpCallback done) {
    gCurrent = this;
    const bool allowed = StartsWith(url, "https://") || (options.allowPlainHttp && StartsWith(url, "http://"));
    if (!allowed) {
        HttpResponse r;
        r.error = "only https addresses are fetched: " + url;
        // A refusal is posted too, so the callback is not run from inside Get.
        deliverTo->Post([done = std::move(done), r = std::move(r)]() mutable { done(std::move(r)); });
        return;
    }
    int id = nextId_++;
    // Filed before the request starts, so that the answer finds its entry.
    pending_[id] = Pending{std::move(deliverTo), std::move(done)};
    // The limit must fit an int and be positive: 0 ms becomes 1, and anything longer than 2^30 ms
    // is cut to that.
    pairs_http_start(id, url.c_str(), int(std::clamp<std::chrono::milliseconds::rep>(options.totalTimeout.count(), 1, 1 << 30)),
                     double(options.maxBodyBytes), options.allowPlainHttp ? 1 : 0);
}

void BrowserHttp::Finish(int id, HttpResponse response) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    // Taken out before posting, so Running() no longer counts it and a second answer to the same
    // id finds nothing.
    Pending p = std::move(it->second);
    pending_.erase(it);
    // Refused once the engine is gone; the callback then never runs.
    p.queue->Post([done = std::move(p.done), r = std::move(response)]() mutable { done(std::move(r)); });
}

}  // namespace platform::sdl
#endif
