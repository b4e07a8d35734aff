#pragma once
// Timed sequences as C++20 coroutines. Every hand-off between a parent and a child goes
// through the scheduler's ready queue (a trampoline): g++ 12 does not keep the stack flat
// with symmetric transfer at -O0 or under the address sanitizer.
//
// Rules for writing sequences (g++ 12 miscompiles some temporaries in co_await statements):
// take parameters by value; give braced aggregates, capturing lambdas and ?: of objects a
// statement of their own before the co_await.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <memory>
#include <vector>

namespace platform {

class Component;
class SequenceScheduler;

// Per root sequence: what it waits for and which frame to resume.
struct SequenceRoot {
    enum class Wait { None, Time, Frame, Predicate };
    SequenceScheduler* sched = nullptr;
    Component* owner = nullptr;
    std::coroutine_handle<> leaf;
    Wait wait = Wait::None;
    double untilTime = 0;
    uint64_t untilFrame = 0;
    std::function<bool()> predicate;
    std::exception_ptr waitError;
    bool done = false;
};

class Sequence {
public:
    struct promise_type;
    using handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        void await_suspend(handle self) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        SequenceRoot* root = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;
        Sequence get_return_object() { return Sequence(handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Sequence() = default;
    explicit Sequence(handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    bool valid() const { return bool(h_); }
    bool done() const { return !h_ || h_.done(); }
    handle release() { return std::exchange(h_, {}); }

    // Awaiting a child sequence: the child is queued, and queues the parent when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    void await_suspend(handle parent);
    void await_resume() {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    handle h_;
};

struct Seconds {
    explicit Seconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return seconds <= 0; }
    void await_suspend(Sequence::handle h);
    void await_resume() const noexcept {}
};

struct NextFrame {
    NextFrame() = default;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::handle h);
    void await_resume() const noexcept {}
};

struct Until {
    explicit Until(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
    SequenceRoot* root = nullptr;
    bool await_ready() { return pred(); }
    void await_suspend(Sequence::handle h);
    void await_resume();
};

// Owns the root sequences of all components and resumes them when their waits are over.
class SequenceScheduler {
public:
    ~SequenceScheduler();
    // Takes ownership and runs the sequence up to its first wait.
    void Start(Component* owner, Sequence seq);
    // Resumes every root whose wait is over (once per frame, after the updates).
    void Tick(double now, uint64_t frame);
    void StopAll(Component* owner);
    void Clear();
    size_t RunningCount() const { return roots_.size(); }

    double now = 0;
    uint64_t frame = 0;

private:
    friend class Sequence;
    friend struct Sequence::FinalAwaiter;
    struct Entry {
        std::unique_ptr<SequenceRoot> root;
        Sequence::handle frameHandle;
    };
    void Run(std::coroutine_handle<> h);
    void Finish(Entry& e);
    void Collect();
    std::vector<std::coroutine_handle<>> ready_;
    std::vector<Entry> roots_;
    bool ticking_ = false;
};

}  // namespace platform
