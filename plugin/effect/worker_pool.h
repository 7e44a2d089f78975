// A small pool of worker threads that lives for one processing request.
//
// Work comes in bands (a group of rows, a strip of columns) taken in turn by
// the threads. Only the calling thread talks to the host: it runs the
// caller's check (progress and the cancel answer) every few milliseconds
// while the workers take the bands, and a check that asks to stop lets every
// thread finish only the band it holds. With one thread the calling thread
// takes the bands itself and checks between them. An exception in any
// thread stops the others and is rethrown on the calling thread once all of
// them are idle, so nothing escapes a worker.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vel::effect {

class WorkerPool {
  public:
    // Work on one band; worker is 0 .. threads() - 1, for per-thread buffers.
    using Work = std::function<void(int band, int worker)>;
    // Runs on the calling thread; false asks every thread to stop.
    using Check = std::function<bool()>;

    // Starts `threads` workers when that is more than one. When the system
    // refuses a thread the pool works with those it has (or alone).
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const { return workers_.empty() ? 1 : static_cast<int>(workers_.size()); }

    // Runs work on bands 0 .. bands - 1. Answers true when every band ran;
    // after a stop, finished(band) tells which did.
    bool run(int bands, const Work& work, const Check& check);
    bool finished(int band) const { return finished_[static_cast<std::size_t>(band)] != 0; }

    // Milliseconds between the checks of one run.
    static constexpr int kCheckIntervalMs = 5;

  private:
    void workerLoop(int worker);
    // The calling thread's part of a run with workers: checks until they are done.
    void checkWhileWorkersRun(const Check& check);
    // The calling thread's part of a run without: every band, checks between them.
    void runAlone(const Work& work, const Check& check);
    // Takes bands until none are left or a stop was asked for.
    void takeBands(int worker);
    void fail(std::exception_ptr error);

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;  // a new run, or the end of the pool
    std::condition_variable idle_;  // a worker left the run
    std::uint64_t generation_ = 0;  // counts runs, so a worker joins each once
    int busy_ = 0;                  // workers inside the current run
    bool closing_ = false;

    const Work* work_ = nullptr;
    int bands_ = 0;
    std::atomic<int> next_{0};
    std::atomic<bool> stop_{false};
    std::vector<unsigned char> finished_;  // one entry per band, each written by one thread
    std::exception_ptr error_;
};

}  // namespace vel::effect
