#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Threads kept for the parallel steps of runs. A statistics run has a dozen
// such steps, and starting and ending a thread (its stack mapped, then given
// back) costs some hundreds of microseconds on a busy machine, far more
// than handing a waiting thread its share. Work run here must not use a
// descriptor another thread opened: a thread that reads many files takes a
// descriptor table of its own (OwnDescriptorTable) and keeps it.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orvanta {

class WorkPool {
public:
    // threads to begin with; work begun while they are busy with other work
    // has more started for it, which stay (at most kMostThreads in all).
    explicit WorkPool(unsigned threads);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // The threads it began with: as many as work should be cut into.
    unsigned threads() const { return first_; }

    // work(0) ... work(count - 1) on the pool's threads and this one;
    // returns once every call has returned, rethrowing the first exception
    // one threw. work may itself run work on the pool.
    void Run(std::size_t count, const std::function<void(std::size_t)>& work);
    // The same, while this thread runs beside() first, then helps; beside
    // may wait for the calls.
    void RunBeside(std::size_t count, const std::function<void(std::size_t)>& work,
                   const std::function<void()>& beside);

private:
    struct Batch {
        const std::function<void(std::size_t)>* work = nullptr;
        std::size_t count = 0;
        std::size_t next = 0;      // the next call to hand out
        std::size_t finished = 0;  // calls returned
        std::exception_ptr error;
        std::condition_variable ended;
    };
    // Under the lock, for a batch with calls left: runs the next one.
    void RunNext(std::unique_lock<std::mutex>& lock, Batch& batch);
    void Serve();
    // Under the lock: threads enough for count calls of new work.
    void Grow(std::size_t count);

    static constexpr std::size_t kMostThreads = 256;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Batch*> waiting_;  // batches with calls not yet handed out
    bool stopping_ = false;
    bool starting_ = false;  // while the first threads are being started
    std::condition_variable started_;
    unsigned first_ = 0;
    std::size_t idle_ = 0;  // threads waiting for work, or started and not yet at it
    std::vector<std::thread> threads_;
};

// The process's pool: a thread for each processor it may use, started when
// first asked for.
WorkPool& SharedWorkPool();

// Whether this thread is one of a pool's (not one that gave it work and
// helps with it).
bool OnPoolThread();

}  // namespace orvanta
