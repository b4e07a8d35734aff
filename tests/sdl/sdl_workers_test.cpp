// The backend's kept threads: every piece of work runs once, a busy pool still finishes, and the
// one-thread queue of the sounds keeps the order it was given.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/backends/sdl/SdlWorkers.h"

using platform::sdl::Workers;

TEST(Workers, EveryPieceRunsOnce) {
    struct Case {
        size_t threads, count;
    };
    for (Case c : {Case{0, 5}, Case{1, 1}, Case{1, 7}, Case{4, 0}, Case{4, 3}, Case{4, 1000}}) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.count) + " pieces");
        Workers w(c.threads);
        std::vector<std::atomic<int>> runs(c.count);
        w.ForEachThen(c.count, [&](size_t i) { runs[i].fetch_add(1); }, [](size_t) {});
        for (size_t i = 0; i < c.count; ++i) EXPECT_EQ(runs[i].load(), 1) << "piece " << i;
    }
}

// The renderer takes each picture on its own thread, in order, once that picture is read.
TEST(Workers, ForEachThenHandsEachPieceOverInOrderOnceItIsDone) {
    for (size_t threads : {size_t(0), size_t(1), size_t(4)}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        Workers w(threads);
        const size_t n = 200;
        std::vector<std::atomic<int>> bodies(n);
        std::vector<size_t> order;
        bool allSeenDone = true;
        const auto caller = std::this_thread::get_id();
        bool allOnCaller = true;
        w.ForEachThen(
            n, [&](size_t i) { bodies[i].fetch_add(1); },
            [&](size_t i) {
                order.push_back(i);
                allSeenDone = allSeenDone && bodies[i].load() == 1;
                allOnCaller = allOnCaller && std::this_thread::get_id() == caller;
            });
        ASSERT_EQ(order.size(), n);
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(order[i], i);
        EXPECT_TRUE(allSeenDone) << "a piece was handed over before it was done";
        EXPECT_TRUE(allOnCaller);
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(bodies[i].load(), 1) << "piece " << i;
    }
}

// A picture drawn while a sound still decodes: the caller takes the work on itself.
TEST(Workers, AllFinishesWhileEveryWorkerIsBusy) {
    Workers w(2);
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::vector<std::future<int>> busy;
    for (size_t k = 0; k < w.size(); ++k)
        busy.push_back(w.Async([&] {
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [&] { return release; });
            return 1;
        }));
    std::atomic<int> done{0};
    w.ForEachThen(10, [&](size_t) { done.fetch_add(1); }, [](size_t) {});
    EXPECT_EQ(done.load(), 10);
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    for (auto& f : busy) EXPECT_EQ(f.get(), 1);
}

TEST(Workers, OneThreadKeepsTheOrderAndTheEndFinishesWhatWasAsked) {
    std::vector<int> order;
    std::vector<std::future<int>> results;
    {
        Workers w(1);
        for (int k = 0; k < 50; ++k)
            results.push_back(w.Async([&order, k] {
                order.push_back(k);  // one thread: no lock needed
                return k * k;
            }));
    }  // the pool goes with work still queued
    ASSERT_EQ(order.size(), 50u);
    for (int k = 0; k < 50; ++k) {
        EXPECT_EQ(order[size_t(k)], k);
        ASSERT_EQ(results[size_t(k)].wait_for(std::chrono::seconds(0)), std::future_status::ready);
        EXPECT_EQ(results[size_t(k)].get(), k * k);
    }
}
