#pragma once
// HTTP GET for the desktop backend: libcurl, one worker thread per download. Answers are
// posted to the queue the caller gives; a transfer whose queue has closed stops at its next
// progress call. The destructor stops and joins whatever is still running.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Http.h"
#include "platform/MainThreadQueue.h"

namespace platform::sdl {

class CurlHttp {
public:
    CurlHttp() = default;
    ~CurlHttp();
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    void Get(const std::string& url, const WebFetchOptions& options, std::shared_ptr<MainThreadQueue> deliverTo, HttpCallback done);
    size_t Running() const;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void ReapFinished();

    std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
    mutable std::mutex mutex_;
    std::vector<Worker> workers_;
};

}  // namespace platform::sdl
