// The pool's threads and the hand-over of one run's bands.
//
// Why a fault cannot leave workers behind in an abandoned frame: the bands'
// work and everything it captures live in the caller's frames, so those
// frames must outlast every band. While workers run, the calling thread does
// nothing but wait and run the check, and the check runs inside the guard:
// a fault there returns into run(), which stops the workers and waits for
// them before it throws; an exception of the host's own that passes through
// stops and waits for them in the guard's unwind notice, while the frames
// are still whole. So no band is ever in progress once a frame is gone. What
// a fault between runs can leave are idle workers waiting for the next run;
// they wait on the heap state, never on the frame, and abandonRunningPools
// joins them.
#include "worker_pool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vel::effect {

struct PoolState {
    std::vector<std::thread> workers;
    std::thread::id owner = std::this_thread::get_id();
    PoolState* nextLive = nullptr;

    std::mutex mutex;
    std::condition_variable wake;  // a new run, or the end of the pool
    std::condition_variable idle;  // a worker left the run
    std::uint64_t generation = 0;  // counts runs, so a worker joins each once
    int busy = 0;                  // workers inside the current run
    bool closing = false;

    const WorkerPool::Work* work = nullptr;
    int bands = 0;
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    std::vector<unsigned char> finished;  // one entry per band, each written by one thread
    std::exception_ptr error;             // the first failure of the run
};

namespace {

std::atomic<GuardedRunner> gRunner{nullptr};

std::mutex gLiveMutex;
// Read without the lock only to learn that there is nothing to abandon, so
// that the common fault (no pool held) takes no lock and asks no thread id.
std::atomic<PoolState*> gLivePools{nullptr};

std::uint32_t runGuardedBody(GuardedBody body, void* argument, GuardedBody unwound) {
    const GuardedRunner runner = gRunner.load();
    if (runner) return runner(body, argument, unwound);
    body(argument);
    return 0;
}

void list(PoolState* state) {
    std::lock_guard<std::mutex> lock(gLiveMutex);
    state->nextLive = gLivePools.load();
    gLivePools.store(state);
}

void unlist(PoolState* state) {
    std::lock_guard<std::mutex> lock(gLiveMutex);
    if (gLivePools.load() == state) {
        gLivePools.store(state->nextLive);
        return;
    }
    for (PoolState* p = gLivePools.load(); p; p = p->nextLive) {
        if (p->nextLive != state) continue;
        p->nextLive = state->nextLive;
        break;
    }
}

void fail(PoolState& s, std::exception_ptr error) {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.error) s.error = error;
    s.stop.store(true);
}

void failWithFault(PoolState& s, std::uint32_t code) {
    fail(s, std::make_exception_ptr(CaughtFault{code}));
}

struct BandsCall {
    PoolState* state;
    int worker;
};

// Inside the guard: a C++ exception is the pool's to hand over, never the guard's.
void takeBands(void* argument) {
    const BandsCall& call = *static_cast<BandsCall*>(argument);
    PoolState& s = *call.state;
    try {
        while (!s.stop.load(std::memory_order_relaxed)) {
            const int band = s.next.fetch_add(1);
            if (band >= s.bands) break;
            (*s.work)(band, call.worker);
            s.finished[static_cast<std::size_t>(band)] = 1;
        }
    } catch (...) {
        fail(s, std::current_exception());
    }
}

void workerLoop(PoolState& s, int worker) {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            s.wake.wait(lock, [&] { return s.closing || s.generation != seen; });
            if (s.closing) return;
            seen = s.generation;
        }
        BandsCall call{&s, worker};
        // The band the fault ended is left unfinished; the others stop at their next band.
        if (const std::uint32_t code = runGuardedBody(takeBands, &call, nullptr))
            failWithFault(s, code);
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            --s.busy;
        }
        s.idle.notify_one();
    }
}

void stopAndWaitForWorkers(PoolState& s) {
    std::unique_lock<std::mutex> lock(s.mutex);
    s.stop.store(true);
    s.idle.wait(lock, [&] { return s.busy == 0; });
}

void closeAndJoin(PoolState& s) {
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.stop.store(true);
        s.closing = true;
    }
    s.wake.notify_all();
    for (std::thread& t : s.workers)
        if (t.joinable()) t.join();
    s.workers.clear();
}

struct CheckCall {
    PoolState* state;
    const WorkerPool::Check* check;
    bool goOn;
};

void runCheck(void* argument) {
    CheckCall& call = *static_cast<CheckCall*>(argument);
    try {
        call.goOn = (*call.check)();
    } catch (...) {
        fail(*call.state, std::current_exception());
    }
}

// Before a host's exception takes the caller's frames away.
void checkUnwound(void* argument) {
    stopAndWaitForWorkers(*static_cast<CheckCall*>(argument)->state);
}

void checkWhileWorkersRun(PoolState& s, const WorkerPool::Check& check) {
    std::unique_lock<std::mutex> lock(s.mutex);
    while (!s.idle.wait_for(lock, std::chrono::milliseconds(WorkerPool::kCheckIntervalMs),
                            [&] { return s.busy == 0; })) {
        lock.unlock();
        CheckCall call{&s, &check, true};
        const std::uint32_t code = runGuardedBody(runCheck, &call, checkUnwound);
        if (code) failWithFault(s, code);
        lock.lock();
        if (!call.goOn) s.stop.store(true);
    }
}

// The calling thread's part of a run without workers: every band, checks
// between them. A fault here is the caller's own, as any fault in its frames.
void runAlone(PoolState& s, const WorkerPool::Work& work, const WorkerPool::Check& check) {
    using Clock = std::chrono::steady_clock;
    auto lastCheck = Clock::now();
    bool checked = false;
    try {
        for (int band = 0; band < s.bands && !s.stop.load(std::memory_order_relaxed); ++band) {
            work(band, 0);
            s.finished[static_cast<std::size_t>(band)] = 1;
            const auto now = Clock::now();
            if (!checked ||
                now - lastCheck >= std::chrono::milliseconds(WorkerPool::kCheckIntervalMs)) {
                checked = true;
                lastCheck = now;
                if (!check()) s.stop.store(true);
            }
        }
    } catch (...) {
        fail(s, std::current_exception());
    }
}

}  // namespace

void setGuardedRunner(GuardedRunner runner) {
    gRunner.store(runner);
}

void abandonRunningPools() {
    if (!gLivePools.load()) return;
    const std::thread::id self = std::this_thread::get_id();
    PoolState* abandoned = nullptr;
    {
        std::lock_guard<std::mutex> lock(gLiveMutex);
        PoolState* kept = nullptr;
        for (PoolState* s = gLivePools.load(); s;) {
            PoolState* const next = s->nextLive;
            PoolState*& to = s->owner == self ? abandoned : kept;
            s->nextLive = to;
            to = s;
            s = next;
        }
        gLivePools.store(kept);
    }
    while (abandoned) {
        PoolState* s = abandoned;
        abandoned = s->nextLive;
        closeAndJoin(*s);
        delete s;
    }
}

WorkerPool::WorkerPool(int threads) : state_(new PoolState) {
    PoolState* s = state_;
    list(s);
    if (threads < 2) return;
    for (int i = 0; i < threads; ++i) {
        try {
            s->workers.emplace_back([s, i] { workerLoop(*s, i); });
        } catch (const std::system_error&) {
            break;  // fewer threads, same results
        }
    }
}

WorkerPool::~WorkerPool() {
    unlist(state_);
    closeAndJoin(*state_);
    delete state_;
}

int WorkerPool::threads() const {
    return state_->workers.empty() ? 1 : static_cast<int>(state_->workers.size());
}

bool WorkerPool::finished(int band) const {
    return state_->finished[static_cast<std::size_t>(band)] != 0;
}

bool WorkerPool::run(int bands, const Work& work, const Check& check) {
    PoolState& s = *state_;
    s.finished.assign(static_cast<std::size_t>(bands > 0 ? bands : 0), 0);
    if (bands <= 0) return true;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.work = &work;
        s.bands = bands;
        s.next.store(0);
        s.stop.store(false);
        s.error = nullptr;
        s.busy = static_cast<int>(s.workers.size());
        ++s.generation;
    }
    if (s.workers.empty()) {
        runAlone(s, work, check);
    } else {
        s.wake.notify_all();
        checkWhileWorkersRun(s, check);
    }
    std::exception_ptr error;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.work = nullptr;
        error = s.error;
        s.error = nullptr;
    }
    if (error) std::rethrow_exception(error);
    for (unsigned char done : s.finished)
        if (!done) return false;
    return true;
}

}  // namespace vel::effect
