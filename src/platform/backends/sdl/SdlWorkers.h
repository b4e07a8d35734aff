#pragma once
// Threads made once and kept, for the desktop backend's background work: rasters read or drawn,
// screenshot bands compressed, sounds decoded. While a library is being loaded on some thread
// (the sound library loads once the first frame is out), the dynamic loader's lock is held and
// every new thread waits for it; threads made beforehand do not. Making them once also saves
// starting a thread per piece of work. The browser build has no threads: everything runs at once
// on the calling thread there.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::sdl {

class Workers {
public:
    explicit Workers(size_t threads);
    ~Workers();  // finishes the work already queued, then ends its threads
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Shared by the pictures and the screenshot: as many threads as cores, at most eight. Made
    // on first use, which the backend makes before anything else can load a library.
    static Workers& Compute();

    // Runs body(0) ... body(count - 1) on the workers and the calling thread, and then(i) on the
    // calling thread, in order, as soon as body(i) is done (not once all are): the renderer
    // takes each picture while the others are still read. Returns when all are done. The
    // calling thread takes its share too, so this finishes even when every worker is busy
    // with something else.
    void ForEachThen(size_t count, const std::function<void(size_t)>& body, const std::function<void(size_t)>& then);

    // Runs f on a worker, in the order asked; the future holds its result.
    template <class F>
    auto Async(F f) -> std::future<decltype(f())> {
        using R = decltype(f());
        auto task = std::make_shared<std::packaged_task<R()>>(std::move(f));
        std::future<R> result = task->get_future();
        Post([task] { (*task)(); });
        return result;
    }

    size_t size() const { return threads_.size(); }

private:
    void Post(std::function<void()> job);
    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace platform::sdl
