#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a list of files on a bounded pool of threads, one file at a time per
// thread, in blocks of whole lines into a buffer the thread reuses, and
// hands each block to visit(state, fileIndex, block, lineNumber) with the
// thread's own state; lineNumber is the number of the file's lines before
// the block, for visit to count on. Once a thread has no more files it calls
// done(state) on its state. The files are claimed in list order; the results
// do not depend on which thread took which file as long as the states are
// merged without regard to order. The threads are the process's pool.
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/line_blocks.h"
#include "platform/work_pool.h"
#include "stats/stats.h"

namespace orvanta {

inline constexpr std::size_t kStatsBlockRead = 256 * 1024;

inline unsigned PoolThreads(const StatsOptions& options, std::size_t files) {
    unsigned threads = options.threads;
    if (threads == 0) threads = SharedWorkPool().threads();
    return static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(threads, files)));
}

struct NothingMore {
    template <class State>
    void operator()(State&) const {}
};

template <class State, class Visit, class Done = NothingMore>
RunEnd ReadFilesInPool(const std::vector<fs::path>& files, const StatsOptions& options, std::vector<State>& states,
                       Visit visit, Done done = {}) {
    const unsigned threads = PoolThreads(options, files.size());
    states.resize(threads);
    RunEnd end;
    if (files.empty()) return end;

    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0;
    std::size_t finished = 0;
    unsigned exited = 0;
    bool stop = false;
    std::size_t errorIndex = files.size();
    auto cancelled = [&] { return options.cancel && options.cancel->load(std::memory_order_relaxed); };

    auto work = [&](State& state) {
        OwnDescriptorTable();
        // Each block's sightings go to the shared units under one lock per
        // shard: larger blocks than the search's take fewer locks.
        LineBlockReader reader(kStatsBlockRead);
        for (;;) {
            std::size_t index;
            {
                std::lock_guard lock(mutex);
                if (stop || next == files.size() || cancelled()) break;
                index = next++;
            }
            std::optional<FileError> error;
            const int fd = ::open(files[index].c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                error = FileError{files[index].string(), std::generic_category().message(errno)};
            } else {
                struct stat info {};
                const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
                // A device or a file that keeps growing would be read forever.
                const auto tooLarge = [&] {
                    error = FileError{files[index].string(), TooLargeReason(options.maxFileBytes)};
                };
                if (regular && static_cast<std::uint64_t>(info.st_size) > options.maxFileBytes) {
                    tooLarge();
                } else {
                    if (regular) reader.StartKnown(fd, static_cast<std::uint64_t>(info.st_size));
                    else reader.Start(fd);
                    reader.StopAfter(options.maxFileBytes);
                    std::size_t lineNumber = 0;
                    std::string_view block;
                    while (reader.Next(block)) visit(state, index, block, lineNumber);
                    if (reader.error() == EFBIG) tooLarge();
                    else if (reader.error() != 0)
                        error = FileError{files[index].string(), std::generic_category().message(reader.error())};
                }
                ::close(fd);
            }
            {
                std::lock_guard lock(mutex);
                if (error && index < errorIndex) {
                    errorIndex = index;
                    end.error = std::move(error);
                    stop = true;
                }
                ++finished;
            }
            // Only a run that shows its progress is told of each file.
            if (options.progress) changed.notify_all();
        }
        done(state);
        {
            std::lock_guard lock(mutex);
            ++exited;
        }
        changed.notify_all();
    };

    // This thread tells of the progress while the pool's threads read.
    SharedWorkPool().RunBeside(
        threads, [&](std::size_t t) { work(states[t]); },
        [&] {
            std::size_t reported = 0;
            for (;;) {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return finished != reported || exited == threads; });
                const std::size_t now = finished;
                const bool allExited = exited == threads;
                lock.unlock();
                if (now != reported) {
                    reported = now;
                    if (options.progress) options.progress(now, files.size());
                }
                if (allExited) break;
            }
        });
    if (!end.error && finished < files.size()) end.cancelled = true;
    return end;
}

}  // namespace orvanta
