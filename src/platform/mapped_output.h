#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Output laid into a regular file by several threads at once. The kernel
// takes the writes into one file one at a time, each finding and filling
// the file's new pages under the file's lock; copies through a shared
// mapping of the file fill its pages in parallel. One thread gives each
// piece its place in turn (Reserve), then any thread copies it there (Put).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace orvanta {

class MappedOutput {
    struct Window;

public:
    // Where Reserve put a piece: its offset in the file and the first window
    // that holds it.
    struct Place {
        std::uint64_t at = 0;
        Window* window = nullptr;
    };

    // For fd, the output's descriptor, when it is a regular file held in
    // memory (tmpfs) that can be opened again for reading and writing (a
    // shared mapping needs both) and nothing else of the process writes to
    // it (standard error is another file); the pieces then go after fd's
    // offset, or after the file's end when fd appends. Null otherwise, fd
    // untouched.
    static std::unique_ptr<MappedOutput> Open(int fd);
    // Finishes first when Finish was not called.
    ~MappedOutput();
    MappedOutput(const MappedOutput&) = delete;
    MappedOutput& operator=(const MappedOutput&) = delete;

    // From one thread, in the order of the output: room for the next size
    // bytes, the file grown and mapped to hold them. 0, else the errno.
    int Reserve(std::size_t size, Place& place);
    // From any thread, once for each place reserved, size as reserved:
    // copies the bytes there. 0, else the errno (ENOSPC when the file's
    // system had no room left for them, EIO when the file was cut short
    // meanwhile).
    int Put(const Place& place, std::string_view bytes);
    // The bytes from at on are not to be kept (their piece was not put):
    // Finish ends the file before them.
    void Drop(std::uint64_t at);
    // Once every Put has returned: the mapping undone, the file ended after
    // the last piece kept (never cut shorter than it was), fd's offset moved
    // there. 0, else the errno. Until then, an interrupt, hangup or request
    // to end that would end the process first ends the file where the
    // pieces put so far make a whole (at the first window of 1 MB not yet
    // all put), so no room reserved and never filled is left in it.
    int Finish();

private:
    // The file is mapped a few windows at a time: unmapping takes the lock
    // that every other thread's page faults wait for.
    struct Mapping {
        std::uint64_t begin = 0;  // in the file
        char* map = nullptr;
        // Its windows not yet all put, plus kOpen until the windows have
        // passed its end; unmapped when that reaches 0.
        std::atomic<std::uint64_t> holds = 0;
        bool unmapped = false;
    };
    struct Window {
        std::uint64_t begin = 0;  // in the file
        char* map = nullptr;
        Mapping* mapping = nullptr;
        // Bytes reserved in it and not yet put, plus kOpen until the
        // reservations have passed its end; its pages are given back when
        // that reaches 0 (a window's pages count in the process's resident
        // size until then, so windows are small).
        std::atomic<std::uint64_t> holds = 0;
        std::atomic<Window*> next = nullptr;  // set before a place that reaches it is handed out
        std::atomic<bool> put = false;  // every byte of it
    };
    static constexpr std::uint64_t kOpen = std::uint64_t{1} << 62;
    static constexpr std::size_t kWindow = std::size_t{1} << 20;
    static constexpr std::size_t kMapping = 8 * kWindow;

    MappedOutput(int fd, int mapped, bool appends, std::uint64_t start, std::uint64_t size);
    // Adds the next window; 0, else the errno.
    int Grow();
    void Release(Window& window, std::uint64_t bytes);
    static void Release(Mapping& mapping, std::uint64_t holds);
    // Moves front_ past the windows put.
    void Advance();
    // The end of the bytes put without a gap since the start.
    std::uint64_t WholeEnd() const;
    static void OnEndingSignal(int signal);

    int fd_;      // the output's descriptor, as given
    int mapped_;  // the same file, open for reading and writing
    bool appends_;
    std::uint64_t start_;       // where the pieces begin
    std::uint64_t sizeBefore_;  // the file's size when opened
    std::uint64_t grown_;       // the size set so far
    std::uint64_t end_;         // reservations end here
    std::atomic<std::uint64_t> dropFrom_;
    std::vector<std::unique_ptr<Mapping>> mappings_;
    std::vector<std::unique_ptr<Window>> windows_;
    // The first window not yet all put, or the last one when the next is
    // not there yet.
    std::atomic<Window*> front_ = nullptr;
    bool finished_ = false;
};

}  // namespace orvanta
