// The pool's threads and the hand-over of one run's bands.
#include "worker_pool.h"

#include <chrono>
#include <system_error>

namespace vel::effect {

WorkerPool::WorkerPool(int threads) {
    if (threads < 2) return;
    for (int i = 0; i < threads; ++i) {
        try {
            workers_.emplace_back([this, i] { workerLoop(i); });
        } catch (const std::system_error&) {
            break;  // fewer threads, same results
        }
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void WorkerPool::fail(std::exception_ptr error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!error_) error_ = error;
    stop_.store(true);
}

void WorkerPool::takeBands(int worker) {
    try {
        while (!stop_.load(std::memory_order_relaxed)) {
            const int band = next_.fetch_add(1);
            if (band >= bands_) break;
            (*work_)(band, worker);
            finished_[static_cast<std::size_t>(band)] = 1;
        }
    } catch (...) {
        fail(std::current_exception());
    }
}

void WorkerPool::workerLoop(int worker) {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return closing_ || generation_ != seen; });
            if (closing_) return;
            seen = generation_;
        }
        takeBands(worker);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --busy_;
        }
        idle_.notify_one();
    }
}

void WorkerPool::runAlone(const Work& work, const Check& check) {
    using Clock = std::chrono::steady_clock;
    auto lastCheck = Clock::now();
    bool checked = false;
    try {
        for (int band = 0; band < bands_ && !stop_.load(std::memory_order_relaxed); ++band) {
            work(band, 0);
            finished_[static_cast<std::size_t>(band)] = 1;
            const auto now = Clock::now();
            if (!checked || now - lastCheck >= std::chrono::milliseconds(kCheckIntervalMs)) {
                checked = true;
                lastCheck = now;
                if (!check()) stop_.store(true);
            }
        }
    } catch (...) {
        fail(std::current_exception());
    }
}

void WorkerPool::checkWhileWorkersRun(const Check& check) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!idle_.wait_for(lock, std::chrono::milliseconds(kCheckIntervalMs),
                           [&] { return busy_ == 0; })) {
        lock.unlock();
        bool goOn = true;
        try {
            goOn = check();
        } catch (...) {
            lock.lock();
            if (!error_) error_ = std::current_exception();
            stop_.store(true);
            continue;
        }
        lock.lock();
        if (!goOn) stop_.store(true);
    }
}

bool WorkerPool::run(int bands, const Work& work, const Check& check) {
    finished_.assign(static_cast<std::size_t>(bands > 0 ? bands : 0), 0);
    if (bands <= 0) return true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        work_ = &work;
        bands_ = bands;
        next_.store(0);
        stop_.store(false);
        error_ = nullptr;
        busy_ = static_cast<int>(workers_.size());
        ++generation_;
    }
    if (workers_.empty()) {
        runAlone(work, check);
    } else {
        wake_.notify_all();
        checkWhileWorkersRun(check);
    }
    std::exception_ptr error;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        work_ = nullptr;
        error = error_;
        error_ = nullptr;
    }
    if (error) std::rethrow_exception(error);
    for (unsigned char done : finished_)
        if (!done) return false;
    return true;
}

}  // namespace vel::effect
