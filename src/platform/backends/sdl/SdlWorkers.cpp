#include "platform/backends/sdl/SdlWorkers.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>

namespace platform::sdl {

Workers::Workers(size_t threads) {
#ifdef __EMSCRIPTEN__
    (void)threads;
#else
    for (size_t i = 0; i < threads; ++i) {
        try {
            threads_.emplace_back([this] { Loop(); });
        } catch (const std::system_error&) {
            break;  // fewer threads; with none, the work runs on the caller
        }
    }
#endif
}

Workers::~Workers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

Workers& Workers::Compute() {
    static Workers shared(std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8));
    return shared;
}

void Workers::Post(std::function<void()> job) {
    if (threads_.empty()) {
        job();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void Workers::Loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
            if (jobs_.empty()) break;  // ending, and nothing left to do
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
    SDL_TLSCleanup();  // SDL's per-thread data (its error text) of a thread it did not start
}

void Workers::ForEach(size_t count, const std::function<void(size_t)>& body) {
    if (count == 0) return;
    struct Shared {
        std::atomic<size_t> next{0};
        size_t count = 0;
        const std::function<void(size_t)>* body = nullptr;
        std::mutex mutex;
        std::condition_variable finished;
        size_t done = 0;  // under mutex
    };
    auto shared = std::make_shared<Shared>();
    shared->count = count;
    shared->body = &body;
    // A helper that starts after every index was taken finds nothing to do and never touches
    // body, which may be gone by then; shared lives as long as the last helper.
    auto work = [](Shared& s) {
        size_t mine = 0;
        for (size_t i; (i = s.next.fetch_add(1)) < s.count; ++mine) (*s.body)(i);
        if (mine == 0) return;
        std::lock_guard<std::mutex> lock(s.mutex);
        s.done += mine;
        if (s.done == s.count) s.finished.notify_all();
    };
    const size_t helpers = std::min(count - 1, threads_.size());
    for (size_t h = 0; h < helpers; ++h) Post([shared, work] { work(*shared); });
    work(*shared);
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->finished.wait(lock, [&] { return shared->done == shared->count; });
}

}  // namespace platform::sdl
