// The desktop backend's long-lived worker threads.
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

void Workers::ForEachThen(size_t count, const std::function<void(size_t)>& body,
                          const std::function<void(size_t)>& then) {
    if (count == 0) return;
    struct Shared {
        std::atomic<size_t> next{0};
        size_t count = 0;
        const std::function<void(size_t)>* body = nullptr;
        std::mutex mutex;
        std::condition_variable finished;
        std::vector<char> done;  // under mutex
    };
    auto shared = std::make_shared<Shared>();
    shared->count = count;
    shared->body = &body;
    shared->done.assign(count, 0);
    // Takes the next piece and does it; false when none is left. A helper that starts after
    // every piece was taken never touches body, which may be gone by then (shared lives as long
    // as the last helper); every piece taken is done before this returns.
    auto one = [](Shared& s) {
        size_t i = s.next.fetch_add(1);
        if (i >= s.count) return false;
        (*s.body)(i);
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.done[i] = 1;
        }
        s.finished.notify_all();
        return true;
    };
    const size_t helpers = std::min(count - 1, threads_.size());
    for (size_t h = 0; h < helpers; ++h) Post([shared, one] {
            while (one(*shared)) {
            }
        });
    for (size_t k = 0; k < count; ++k) {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(shared->mutex);
                if (shared->done[k]) break;
            }
            if (one(*shared)) continue;  // this thread helps while piece k is still being done
            std::unique_lock<std::mutex> lock(shared->mutex);
            shared->finished.wait(lock, [&] { return shared->done[k] != 0; });
            break;
        }
        then(k);
    }
}

}  // namespace platform::sdl
