#pragma once
// HTTP GET for the browser build: the page's own fetch(), which needs no thread. The answer
// comes back through the browser's event loop and is posted to the caller's queue, so it is
// handed over at the start of a later frame, as on the desktop.
#ifdef __EMSCRIPTEN__
#include <map>
#include <memory>
#include <string>

#include "platform/Http.h"
#include "platform/MainThreadQueue.h"

namespace platform::sdl {

class BrowserHttp {
public:
    BrowserHttp() = default;
    ~BrowserHttp();
    BrowserHttp(const BrowserHttp&) = delete;
    BrowserHttp& operator=(const BrowserHttp&) = delete;

    void Get(const std::string& url, const WebFetchOptions& options, std::shared_ptr<MainThreadQueue> deliverTo, HttpCallback done);
    size_t Running() const { return pending_.size(); }

    // The page's answer to request id (see BrowserHttp.cpp).
    void Finish(int id, HttpResponse response);
    static BrowserHttp* Current();

private:
    struct Pending {
        std::shared_ptr<MainThreadQueue> queue;
        HttpCallback done;
    };
    std::map<int, Pending> pending_;
    int nextId_ = 1;
};

}  // namespace platform::sdl
#endif
