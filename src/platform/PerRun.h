#pragma once
// Class-wide values that belong to one run of the engine: one process in the game, one engine
// each in the tests. Each registers once, in its own definition, and every new Engine puts them
// all back to where they started, so no run sees an earlier run's state:
//
//     int GameMemory::numCards = platform::PerRunStart(numCards, 6);
//
// (The initializer of a class-wide field sees the class's private members, so this works for
// private fields too.) State that is not one copyable value registers a function instead:
//
//     PLATFORM_PER_RUN_RESET([] { Cache().clear(); });
#include <functional>
#include <utility>

namespace platform {

class PerRun {
public:
    // reset runs at the start of every later run, on the main thread, before any scene exists.
    static void Add(std::function<void()> reset);
    // Called by the Engine's constructor.
    static void ResetAll();
};

// Registers field to go back to initial at the start of every run; returns initial, for the
// field's own initializer.
template <class T, class V>
T PerRunStart(T& field, V&& initial) {
    T start(std::forward<V>(initial));
    PerRun::Add([&field, start] { field = start; });
    return start;
}

// Registers a function that puts run state back.
class PerRunReset {
public:
    explicit PerRunReset(std::function<void()> reset) { PerRun::Add(std::move(reset)); }
};

}  // namespace platform

#define PLATFORM_PER_RUN_CONCAT2(a, b) a##b
#define PLATFORM_PER_RUN_CONCAT(a, b) PLATFORM_PER_RUN_CONCAT2(a, b)
#define PLATFORM_PER_RUN_RESET(fn) \
    [[maybe_unused]] static const ::platform::PerRunReset PLATFORM_PER_RUN_CONCAT(perRunReset_, __LINE__) { fn }
