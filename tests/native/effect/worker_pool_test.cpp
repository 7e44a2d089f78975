// The effect's thread pool: every band runs once whatever the thread count,
// the check runs on the calling thread only, a stop leaves the rest undone,
// and an exception in a worker reaches the caller instead of ending the process.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "worker_pool.h"

namespace vel::effect {
namespace {

TEST(WorkerPool, RunsEveryBandOnceWithTheChecksOnTheCallingThread) {
    for (int threads : {1, 2, 5}) {
        SCOPED_TRACE(threads);
        WorkerPool pool(threads);
        EXPECT_EQ(pool.threads(), threads);
        // Two runs on one pool: the workers come back for the second.
        for (int bands : {0, 1, 300}) {
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(bands));
            std::atomic<bool> badWorker{false};
            const std::thread::id caller = std::this_thread::get_id();
            bool checkedElsewhere = false;
            EXPECT_TRUE(pool.run(
                bands,
                [&](int band, int worker) {
                    if (worker < 0 || worker >= threads) badWorker = true;
                    ++runs[static_cast<std::size_t>(band)];
                },
                [&] {
                    checkedElsewhere |= std::this_thread::get_id() != caller;
                    return true;
                }));
            for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
            EXPECT_FALSE(badWorker.load());
            EXPECT_FALSE(checkedElsewhere);
        }
    }
}

TEST(WorkerPool, AStopLeavesTheRemainingBandsUndone) {
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        WorkerPool pool(threads);
        constexpr int kBands = 2000;
        std::atomic<int> ran{0};
        const bool all = pool.run(
            kBands,
            [&](int, int) {
                ++ran;
                // Busy for 0.2 ms: some systems' short sleeps return at once.
                const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
                while (std::chrono::steady_clock::now() < end) {
                }
            },
            [] { return false; });
        EXPECT_FALSE(all);
        // Alone, the first check follows the first band; with workers it comes
        // within milliseconds, long before the 0.4 s that all bands take.
        if (threads == 1) EXPECT_EQ(ran.load(), 1);
        EXPECT_LT(ran.load(), kBands / 2);
        int finished = 0;
        for (int b = 0; b < kBands; ++b) finished += pool.finished(b);
        EXPECT_EQ(finished, ran.load());
    }
}

TEST(WorkerPool, AnExceptionInAnyThreadReachesTheCaller) {
    WorkerPool pool(3);
    for (int failing : {0, 7, 399}) {
        SCOPED_TRACE(failing);
        EXPECT_THROW(pool.run(
                         400,
                         [&](int band, int) {
                             if (band == failing) throw std::runtime_error("band");
                         },
                         [] { return true; }),
                     std::runtime_error);
    }
    // The pool still works after a failed run.
    std::atomic<int> ran{0};
    EXPECT_TRUE(pool.run(10, [&](int, int) { ++ran; }, [] { return true; }));
    EXPECT_EQ(ran.load(), 10);
}

}  // namespace
}  // namespace vel::effect
