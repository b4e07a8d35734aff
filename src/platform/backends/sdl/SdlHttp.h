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
    static constexpr const char* kLibrary = "libcurl.so.4";
    // The library is loaded when the first download starts; when it can't be, a warning says
    // so once and every download fails with the reason.
    explicit CurlHttp(std::string library = kLibrary) : library_(std::move(library)) {}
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

    std::string library_;
    std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
    mutable std::mutex mutex_;
    std::vector<Worker> workers_;
};

}  // namespace platform::sdl
