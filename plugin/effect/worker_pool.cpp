// The pool's threads and the hand-over of one run's bands.
//
// A run goes in batches: the calling thread and the workers take bands for
// a few milliseconds, the workers park, and only then does the calling
// thread run the check (the host's progress and cancel callbacks). So no
// host callback is ever made while a band is in progress, and whatever a
// callback does (fault, or raise an exception of the host's that unwinds our
// frames on its way to the host's handler) meets workers that are idle: they
// wait on the heap state, never on a frame, and nothing of the run's frames
// is in use by another thread. A fault in a band is caught by its thread's
// guard and ends the run once every worker has parked. Idle workers of a
// pool whose frame a fault or an unwind took away are joined by
// abandonRunningPools.
//
// Between batches a worker first watches for the next one for a moment
// before it sleeps, and the calling thread watches for the workers to park:
// the check is usually quick, and waking a sleeping thread costs a good part
// of a millisecond on some machines, every batch.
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
    std::atomic<std::uint64_t> generation{0};  // counts batches, so a worker joins each once
    std::atomic<int> busy{0};                   // workers inside the current batch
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

std::uint32_t runGuardedBody(GuardedBody body, void* argument) {
    const GuardedRunner runner = gRunner.load();
    if (runner) return runner(body, argument);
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

using Clock = std::chrono::steady_clock;
constexpr auto kBatch = std::chrono::milliseconds(WorkerPool::kCheckIntervalMs);
// How long a thread watches for the other side before it sleeps.
constexpr auto kWatch = std::chrono::microseconds(200);

// Answers whether ready() came true within kWatch.
template <class Ready>
bool watchFor(const Ready& ready) {
    const auto until = Clock::now() + kWatch;
    do {
        for (int i = 0; i < 64; ++i) {
            if (ready()) return true;
            std::this_thread::yield();
        }
    } while (Clock::now() < until);
    return ready();
}

// One worker's share of a batch: bands until the batch's time is up (at
// least one, so that every batch moves the run on however late the worker
// woke). Inside the guard: a C++ exception is the pool's to hand over,
// never the guard's.
void takeBands(void* argument) {
    const BandsCall& call = *static_cast<BandsCall*>(argument);
    PoolState& s = *call.state;
    const auto until = Clock::now() + kBatch;
    try {
        while (!s.stop.load(std::memory_order_relaxed)) {
            const int band = s.next.fetch_add(1);
            if (band >= s.bands) break;
            (*s.work)(band, call.worker);
            s.finished[static_cast<std::size_t>(band)] = 1;
            if (Clock::now() >= until) break;
        }
    } catch (...) {
        fail(s, std::current_exception());
    }
}

void workerLoop(PoolState& s, int worker) {
    std::uint64_t seen = 0;
    for (;;) {
        watchFor([&] { return s.generation.load() != seen; });
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            s.wake.wait(lock, [&] { return s.closing || s.generation.load() != seen; });
            if (s.closing) return;
            seen = s.generation.load();
        }
        BandsCall call{&s, worker};
        // The band the fault ended is left unfinished; the others stop at their next band.
        if (const std::uint32_t code = runGuardedBody(takeBands, &call)) failWithFault(s, code);
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            --s.busy;
        }
        s.idle.notify_one();
    }
}

void waitForWorkers(PoolState& s) {
    if (watchFor([&] { return s.busy.load() == 0; })) return;
    std::unique_lock<std::mutex> lock(s.mutex);
    s.idle.wait(lock, [&] { return s.busy.load() == 0; });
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

void startBatch(PoolState& s) {
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.busy.store(static_cast<int>(s.workers.size()));
        s.generation.fetch_add(1);
    }
    s.wake.notify_all();
}

bool bandsLeft(const PoolState& s) {
    return s.next.load() < s.bands;
}

// The calling thread's part of a run with workers: a batch, in which it
// takes bands too, the check once every worker has parked, the next batch,
// until the bands are done or a check, a failure or a fault ends the run.
void runInBatches(PoolState& s, const WorkerPool::Check& check) {
    for (;;) {
        startBatch(s);
        BandsCall own{&s, 0};
        if (const std::uint32_t code = runGuardedBody(takeBands, &own)) failWithFault(s, code);
        waitForWorkers(s);
        if (s.stop.load() || !bandsLeft(s)) return;
        // Guarded: a host callback that faults is a fault of the run. An
        // exception of the host's own passing through finds the workers
        // parked, and abandonRunningPools joins them on the way out.
        CheckCall call{&s, &check, true};
        if (const std::uint32_t code = runGuardedBody(runCheck, &call)) {
            failWithFault(s, code);
            return;
        }
        if (!call.goOn) s.stop.store(true);
        if (s.stop.load()) return;
    }
}

// The calling thread's part of a run without workers: every band, checks
// between them. A fault here is the caller's own, as any fault in its frames.
void runAlone(PoolState& s, const WorkerPool::Work& work, const WorkerPool::Check& check) {
    auto lastCheck = Clock::now();
    bool checked = false;
    try {
        for (int band = 0; band < s.bands && !s.stop.load(std::memory_order_relaxed); ++band) {
            work(band, 0);
            s.finished[static_cast<std::size_t>(band)] = 1;
            const auto now = Clock::now();
            if (!checked || now - lastCheck >= kBatch) {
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
    for (int i = 1; i < threads; ++i) {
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
    return static_cast<int>(state_->workers.size()) + 1;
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
    }
    if (s.workers.empty())
        runAlone(s, work, check);
    else
        runInBatches(s, check);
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
