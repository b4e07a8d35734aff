#pragma once
// Work that other threads (downloads, ad networks) hand to the main thread. A worker keeps
// a shared handle to the queue, never a pointer to the engine: when the engine goes it
// closes the queue, and from then on work is refused instead of reaching a dead engine.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

class MainThreadQueue {
public:
    // Safe from any thread. False, and fn is dropped, once the queue is closed.
    bool Post(std::function<void()> fn) {
        std::unique_lock lock(mutex_);
        if (!open_) {
            lock.unlock();  // fn's captures are destroyed outside the lock
            return false;
        }
        items_.push_back(std::move(fn));
        return true;
    }
    bool IsOpen() const {
        std::lock_guard lock(mutex_);
        return open_;
    }
    size_t size() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }
    // The main thread takes everything posted so far; work posted meanwhile waits.
    std::vector<std::function<void()>> TakeAll() {
        std::vector<std::function<void()>> out;
        std::lock_guard lock(mutex_);
        out.swap(items_);
        return out;
    }
    // Refuses all later work and drops what is still waiting.
    void Close() {
        std::vector<std::function<void()>> dropped;
        {
            std::lock_guard lock(mutex_);
            open_ = false;
            dropped.swap(items_);
        }
    }

private:
    mutable std::mutex mutex_;
    bool open_ = true;
    std::vector<std::function<void()>> items_;
};

}  // namespace platform
