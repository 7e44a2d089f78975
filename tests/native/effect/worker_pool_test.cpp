// The effect's thread pool: every band runs once whatever the thread count,
// the check runs on the calling thread only, a stop leaves the rest undone,
// and an exception in a worker reaches the caller instead of ending the process.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "waiting.h"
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

// A host's callback may fault or throw through the caller's frames: the
// bands must not be running then. Checks still come every few milliseconds.
TEST(WorkerPool, ChecksComeBetweenBatchesWithEveryWorkerParked) {
    WorkerPool pool(3);
    std::atomic<int> inBand{0};
    int checks = 0, checksDuringABand = 0;
    EXPECT_TRUE(pool.run(
        600,
        [&](int, int) {
            ++inBand;
            const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
            while (std::chrono::steady_clock::now() < end) {
            }
            --inBand;
        },
        [&] {
            ++checks;
            checksDuringABand += inBand.load() != 0;
            return true;
        }));
    // 0.12 s of work over three threads: about eight batches of 5 ms.
    EXPECT_GE(checks, 2);
    EXPECT_EQ(checksDuringABand, 0);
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
        if (threads == 1) {
            EXPECT_EQ(ran.load(), 1);
        }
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

// A stand-in for the platform's guard: a fault jumps back into the guard's
// frame and skips the frames in between, as a caught processor fault does.
constexpr std::uint32_t kFaultCode = 0xC0000005;
thread_local std::jmp_buf* tGuardFrame = nullptr;

std::uint32_t jumpingGuard(GuardedBody body, void* argument) {
    std::jmp_buf frame;
    std::jmp_buf* const outer = tGuardFrame;
    tGuardFrame = &frame;
    if (setjmp(frame) != 0) {
        tGuardFrame = outer;
        return kFaultCode;
    }
    body(argument);
    tGuardFrame = outer;
    return 0;
}

[[noreturn]] void fault() { std::longjmp(*tGuardFrame, 1); }

class GuardedPool : public ::testing::Test {
  protected:
    GuardedPool() { setGuardedRunner(jumpingGuard); }
    ~GuardedPool() override { setGuardedRunner(nullptr); }
};

void busyFor(std::chrono::microseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
    }
}

// No band may start once the caller has been told the run ended. The count
// is read only after the pool's threads were joined (the pool destroyed or
// abandoned): a late band has then either been counted or can never come.
struct LateBands {
    std::atomic<bool> callerTold{false};
    std::atomic<int> count{0};
    void bandStarts() {
        if (callerTold) ++count;
    }
};

TEST_F(GuardedPool, AFaultInAWorkerStopsTheRunAndReachesTheCaller) {
    LateBands late;
    {
        WorkerPool pool(3);
        constexpr int kBands = 400;
        for (int failing : {0, 7, kBands - 1}) {
            SCOPED_TRACE(failing);
            late.callerTold = false;
            try {
                pool.run(
                    kBands,
                    [&late, failing](int band, int) {
                        late.bandStarts();
                        if (band == failing) fault();
                        busyFor(std::chrono::microseconds(100));
                    },
                    [] { return true; });
                ADD_FAILURE() << "the fault did not reach the caller";
            } catch (const CaughtFault& caught) {
                late.callerTold = true;
                EXPECT_EQ(caught.code, kFaultCode);
            }
            EXPECT_FALSE(pool.finished(failing));
        }
        std::atomic<int> ran{0};
        EXPECT_TRUE(pool.run(10, [&](int, int) { ++ran; }, [] { return true; }));
        EXPECT_EQ(ran.load(), 10);
    }
    EXPECT_EQ(late.count.load(), 0);
}

// The host's callback faults in the check while the workers take bands.
TEST_F(GuardedPool, AFaultInTheCheckStopsTheWorkersBeforeTheCallerHearsOfIt) {
    constexpr int kBands = 2000;
    std::atomic<int> started{0};
    LateBands late;
    {
        WorkerPool pool(2);
        int checks = 0;
        try {
            pool.run(
                kBands,
                [&](int, int) {
                    late.bandStarts();
                    ++started;
                    busyFor(std::chrono::microseconds(200));
                },
                [&] {
                    if (++checks == 2) fault();
                    return true;
                });
            ADD_FAILURE() << "the fault did not reach the caller";
        } catch (const CaughtFault& caught) {
            late.callerTold = true;
            EXPECT_EQ(caught.code, kFaultCode);
        }
        EXPECT_EQ(checks, 2);
        EXPECT_LT(started.load(), kBands);
        std::atomic<int> ran{0};
        EXPECT_TRUE(pool.run(10, [&](int, int) { ++ran; }, [] { return true; }));
        EXPECT_EQ(ran.load(), 10);
    }
    EXPECT_EQ(late.count.load(), 0);
}

// -1 where the system does not list them (Windows builds: the guard tests
// under Wine count them).
int threadsOfThisProcess() {
#ifndef __linux__
    return -1;
#endif
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error))
        ++count;
    return error ? -1 : count;
}

// A fault that takes the caller's frame away with the pool in it (here a
// jump past run(), or past the pool between runs): abandoning joins every
// worker, and none touches the pool's old place afterwards.
TEST(WorkerPool, AbandoningJoinsTheWorkersOfAPoolWhoseFrameIsGone) {
    const int before = threadsOfThisProcess();
    if (before < 0) GTEST_SKIP() << "no list of the threads";
    for (bool midRun : {true, false}) {
        SCOPED_TRACE(midRun ? "in the middle of a run" : "between runs");
        alignas(WorkerPool) unsigned char frame[sizeof(WorkerPool)];
        auto* pool = new (frame) WorkerPool(3);
        std::atomic<int> started{0};
        LateBands late;
        const WorkerPool::Work work = [&](int, int) {
            late.bandStarts();
            ++started;
            busyFor(std::chrono::microseconds(200));
        };
        std::jmp_buf faulted;
        int checks = 0;
        const WorkerPool::Check check = [&] {
            if (midRun && ++checks == 2) std::longjmp(faulted, 1);
            return true;
        };
        if (setjmp(faulted) == 0) pool->run(midRun ? 5000 : 20, work, check);
        late.callerTold = true;
        EXPECT_EQ(threadsOfThisProcess(), before + 2);  // the calling thread is the third

        abandonRunningPools();
        // A joined thread may stay listed for a moment; one left running stays for good.
        EXPECT_TRUE(vel::test::waitFor("the joined workers to leave the thread list",
                                       [&] { return threadsOfThisProcess() == before; }));
        std::memset(frame, 0xA5, sizeof frame);
        EXPECT_EQ(late.count.load(), 0);
        if (midRun) {
            EXPECT_LT(started.load(), 5000);
        }
    }
}

}  // namespace
}  // namespace vel::effect
