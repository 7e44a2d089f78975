// A small pool of worker threads that lives for one processing request.
//
// Work comes in bands (a group of rows, a strip of columns) taken in turn by
// the calling thread and the pool's workers, in batches of a few
// milliseconds. Only the calling thread talks to the host, and only between
// batches, when its own bands are done and every worker is parked: it runs
// the caller's check (progress and the cancel answer), and a check that
// asks to stop ends the run there. With one thread the calling thread takes
// the bands alone and checks between them. An exception in any thread stops
// the others and is rethrown on the calling thread once all of them are
// idle, so nothing escapes a worker.
//
// Processor faults (a bad image pointer from the host, a host callback that
// faults) are caught by a guard the platform side lends the pool: every
// thread's bands and the calling thread's checks run inside it, and a fault
// stops the run like an exception does, reaching the caller as CaughtFault.
#pragma once

#include <cstdint>
#include <functional>

namespace vel::effect {

using GuardedBody = void (*)(void* argument);
// Runs body(argument); answers 0, or the code of the processor fault that
// ended it.
using GuardedRunner = std::uint32_t (*)(GuardedBody body, void* argument);

// Set by the platform side; null (the default) calls the body directly.
void setGuardedRunner(GuardedRunner runner);

// What run() throws on the calling thread after a fault in any thread.
struct CaughtFault {
    std::uint32_t code;
};

// For a caller whose frame was abandoned by a fault while it held a pool
// (the pool's destructor never ran): stops and joins the workers of every
// pool the calling thread still holds and frees their state.
void abandonRunningPools();

struct PoolState;

class WorkerPool {
  public:
    // Work on one band; worker is 0 .. threads() - 1 (0: the calling
    // thread), for per-thread buffers.
    using Work = std::function<void(int band, int worker)>;
    // Runs on the calling thread; false asks every thread to stop.
    using Check = std::function<bool()>;

    // With `threads` more than one, starts threads - 1 workers to take
    // bands beside the calling thread. When the system refuses a thread the
    // pool works with those it has (or alone).
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const;

    // Runs work on bands 0 .. bands - 1. Answers true when every band ran;
    // after a stop, finished(band) tells which did.
    bool run(int bands, const Work& work, const Check& check);
    bool finished(int band) const;

    // Milliseconds of work between the checks of one run (a batch).
    static constexpr int kCheckIntervalMs = 5;

  private:
    // On the heap and listed process-wide, so that a caller whose frame a
    // fault abandoned can still stop the threads (abandonRunningPools).
    PoolState* state_;
};

}  // namespace vel::effect
