// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/work_pool.h"

#include <algorithm>

#include <malloc.h>

#include "platform/processors.h"

namespace orvanta {
namespace {

thread_local bool tOnPoolThread = false;

}  // namespace

bool OnPoolThread() { return tOnPoolThread; }

WorkPool::WorkPool(unsigned threads) : first_(std::max(threads, 1u)) {
    // This thread starts one, which starts the others, so the work of the
    // thread that made the pool (a search's writer) begins at once. They
    // count as waiting for work from now on.
    std::lock_guard lock(mutex_);
    idle_ = first_;
    starting_ = true;
    threads_.emplace_back([this] {
        for (unsigned t = 1; t < first_; ++t) {
            std::thread thread([this] { Serve(); });
            std::lock_guard lock(mutex_);
            threads_.push_back(std::move(thread));
        }
        {
            std::lock_guard lock(mutex_);
            starting_ = false;
        }
        started_.notify_all();
        Serve();
    });
}

void WorkPool::Grow(std::size_t count) {
    // Work that waits for other work (a writer for the threads that make
    // what it writes) must not wait for threads busy elsewhere.
    const std::size_t want = std::min<std::size_t>(count, first_);
    while (idle_ < want && threads_.size() < kMostThreads) {
        threads_.emplace_back([this] { Serve(); });
        ++idle_;
    }
}

WorkPool::~WorkPool() {
    {
        std::unique_lock lock(mutex_);
        started_.wait(lock, [this] { return !starting_; });
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void WorkPool::Run(std::size_t count, const std::function<void(std::size_t)>& work) { RunBeside(count, work, {}); }

void WorkPool::RunBeside(std::size_t count, const std::function<void(std::size_t)>& work,
                         const std::function<void()>& beside) {
    Batch batch;
    batch.work = &work;
    batch.count = count;
    if (count > 0) {
        {
            std::lock_guard lock(mutex_);
            waiting_.push_back(&batch);
            Grow(count);
        }
        if (count == 1) wake_.notify_one();
        else wake_.notify_all();
    }
    std::exception_ptr besideError;
    if (beside) {
        try {
            beside();
        } catch (...) {
            besideError = std::current_exception();
        }
    }
    std::unique_lock lock(mutex_);
    while (batch.next < batch.count) RunNext(lock, batch);
    // The batch lives on this stack: nothing may touch it once this returns.
    batch.ended.wait(lock, [&batch] { return batch.finished == batch.count; });
    lock.unlock();
    if (besideError) std::rethrow_exception(besideError);
    if (batch.error) std::rethrow_exception(batch.error);
}

void WorkPool::RunNext(std::unique_lock<std::mutex>& lock, Batch& batch) {
    const std::size_t index = batch.next++;
    if (batch.next == batch.count) waiting_.erase(std::find(waiting_.begin(), waiting_.end(), &batch));
    lock.unlock();
    std::exception_ptr error;
    try {
        (*batch.work)(index);
    } catch (...) {
        error = std::current_exception();
    }
    lock.lock();
    if (error && !batch.error) batch.error = error;
    // Told under the lock, so the caller cannot end the batch before this
    // thread is done with it.
    if (++batch.finished == batch.count) batch.ended.notify_all();
}

void WorkPool::Serve() {
    tOnPoolThread = true;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        --idle_;
        RunNext(lock, *waiting_.front());
        ++idle_;
    }
}

WorkPool& SharedWorkPool() {
    // Never ended: its threads wait until the process exits, which ends them
    // without each giving its stack back first.
    static WorkPool* const pool = [] {
        // Each thread's first allocation makes its own heap. Made with room
        // for 32 MB, a heap grows without a system call for each step: each
        // takes the lock of the process's memory map that every other
        // thread's page faults wait for (1,700 of them in a statistics run
        // over 3,000 files). The room is only addresses until it is used.
        mallopt(M_TOP_PAD, 32 << 20);
        return new WorkPool(UsableProcessors());
    }();
    return *pool;
}

}  // namespace orvanta
