// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mapped_output.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>

namespace orvanta {
namespace {

// A copy into a mapped file that cannot be given a page (its file system is
// full, or the file was cut short under the mapping) raises SIGBUS in the
// copying thread; while a copy is under way the handler jumps back to it.
thread_local sigjmp_buf* volatile tCopying = nullptr;

std::mutex gHandlerMutex;
int gHandlerUsers = 0;
struct sigaction gPreviousHandler {};

void OnBusError(int signal, siginfo_t*, void*) {
    if (sigjmp_buf* copying = tCopying) siglongjmp(*copying, 1);
    // Not a copy of ours: the fault comes again on return, and is handled
    // as it would have been without this handler.
    sigaction(signal, &gPreviousHandler, nullptr);
}

// The signals whose default ends the process, and what was set for them.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction gPreviousEnding[std::size(kEndingSignals)] {};
bool gEndingTaken[std::size(kEndingSignals)] = {};

// The handlers of SIGBUS and of the ending signals, set for the first
// output opened and given back after the last.
bool TakeHandler(void (*onEnding)(int)) {
    std::lock_guard lock(gHandlerMutex);
    if (gHandlerUsers == 0) {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        if (sigaction(SIGBUS, &action, &gPreviousHandler) != 0) return false;
        for (std::size_t k = 0; k < std::size(kEndingSignals); ++k) {
            struct sigaction now {};
            // An ignored signal stays ignored, a handler of someone else's stays.
            if (sigaction(kEndingSignals[k], nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
            struct sigaction ending {};
            ending.sa_handler = onEnding;
            sigemptyset(&ending.sa_mask);
            for (int other : kEndingSignals) sigaddset(&ending.sa_mask, other);
            gEndingTaken[k] = sigaction(kEndingSignals[k], &ending, &gPreviousEnding[k]) == 0;
        }
    }
    ++gHandlerUsers;
    return true;
}

void GiveBackHandler() {
    std::lock_guard lock(gHandlerMutex);
    if (--gHandlerUsers > 0) return;
    sigaction(SIGBUS, &gPreviousHandler, nullptr);
    for (std::size_t k = 0; k < std::size(kEndingSignals); ++k)
        if (gEndingTaken[k]) {
            sigaction(kEndingSignals[k], &gPreviousEnding[k], nullptr);
            gEndingTaken[k] = false;
        }
}

// The output the ending signals cut first: one at a time (the last opened).
std::atomic<MappedOutput*> gEnding = nullptr;

// false when the copy raised SIGBUS.
bool CopyCatchingBusError(char* to, const char* from, std::size_t size) {
    sigjmp_buf jump;
    if (sigsetjmp(jump, 1) != 0) {
        tCopying = nullptr;
        return false;
    }
    tCopying = &jump;
    // Neither store may move past the copy, which the compiler knows does
    // not read it.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(to, from, size);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    tCopying = nullptr;
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The name that opens, from any thread of this process, the file fd opens.
std::string ThroughProc(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

std::unique_ptr<MappedOutput> MappedOutput::Open(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    // Only a file held in memory: there its pages are filled through a
    // mapping as fast as by writes, on every thread at once. A file system
    // on a disk gives each page its place on the disk at the first touch
    // through a mapping, one at a time: four times slower than writes.
    struct statfs system {};
    if (::fstatfs(fd, &system) != 0 || system.f_type != TMPFS_MAGIC) return nullptr;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return nullptr;
    // Standard error on the same file: its messages would land where the
    // pieces are still to be put.
    for (int other : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat otherInfo {};
        if (other != fd && ::fstat(other, &otherInfo) == 0 && SameFile(info, otherInfo)) return nullptr;
    }
    const bool appends = (flags & O_APPEND) != 0;
    const off_t start = appends ? info.st_size : ::lseek(fd, 0, SEEK_CUR);
    if (start < 0) return nullptr;
    const int mapped = ::open(ThroughProc(fd).c_str(), O_RDWR | O_CLOEXEC);
    if (mapped < 0) return nullptr;
    struct stat mappedInfo {};
    if (::fstat(mapped, &mappedInfo) != 0 || !SameFile(info, mappedInfo) || !TakeHandler(OnEndingSignal)) {
        ::close(mapped);
        return nullptr;
    }
    std::unique_ptr<MappedOutput> output(new MappedOutput(fd, mapped, appends, static_cast<std::uint64_t>(start),
                                                          static_cast<std::uint64_t>(info.st_size)));
    // A file system that cannot map the file says so here, not in the middle.
    if (output->Grow() != 0) {
        output->Finish();
        return nullptr;
    }
    gEnding.store(output.get());
    return output;
}

MappedOutput::MappedOutput(int fd, int mapped, bool appends, std::uint64_t start, std::uint64_t size)
    : fd_(fd),
      mapped_(mapped),
      appends_(appends),
      start_(start),
      sizeBefore_(size),
      grown_(size),
      end_(start),
      dropFrom_(UINT64_MAX) {}

void MappedOutput::OnEndingSignal(int signal) {
    if (MappedOutput* output = gEnding.load()) {
        const std::uint64_t whole = output->WholeEnd();
        if (::ftruncate(output->mapped_, static_cast<off_t>(std::max(output->sizeBefore_, whole))) != 0) {
            // Nothing more to be done: the process is ending.
        }
    }
    // Then as it would have been without this handler: the signal, blocked
    // until this returns, ends the process.
    for (std::size_t k = 0; k < std::size(kEndingSignals); ++k)
        if (kEndingSignals[k] == signal && gEndingTaken[k]) sigaction(signal, &gPreviousEnding[k], nullptr);
    ::raise(signal);
}

std::uint64_t MappedOutput::WholeEnd() const {
    const Window* front = front_.load();
    if (!front) return start_;
    const std::uint64_t end = front->put.load() ? front->begin + kWindow : front->begin;
    return std::max(start_, std::min(end, end_));
}

void MappedOutput::Advance() {
    Window* front = front_.load();
    while (front && front->put.load()) {
        Window* next = front->next.load();
        if (!next || !front_.compare_exchange_strong(front, next)) return;
        front = next;
    }
}

MappedOutput::~MappedOutput() { Finish(); }

int MappedOutput::Grow() {
    const std::uint64_t begin = windows_.empty() ? end_ / kWindow * kWindow : windows_.back()->begin + kWindow;
    const std::uint64_t mappingBegin = begin / kMapping * kMapping;
    if (mappings_.empty() || mappings_.back()->begin != mappingBegin) {
        // The file grown to the mapping's end: each growing takes its lock.
        if (mappingBegin + kMapping > grown_) {
            if (::ftruncate(mapped_, static_cast<off_t>(mappingBegin + kMapping)) != 0) return errno;
            grown_ = mappingBegin + kMapping;
        }
        void* map = ::mmap(nullptr, kMapping, PROT_READ | PROT_WRITE, MAP_SHARED, mapped_,
                           static_cast<off_t>(mappingBegin));
        if (map == MAP_FAILED) return errno;
        auto mapping = std::make_unique<Mapping>();
        mapping->begin = mappingBegin;
        mapping->map = static_cast<char*>(map);
        mapping->holds.store(kOpen);
        if (!mappings_.empty()) Release(*mappings_.back(), kOpen);
        mappings_.push_back(std::move(mapping));
    }
    Mapping& mapping = *mappings_.back();
    mapping.holds.fetch_add(1);
    auto window = std::make_unique<Window>();
    window->begin = begin;
    window->map = mapping.map + (begin - mappingBegin);
    window->mapping = &mapping;
    window->holds.store(kOpen);
    if (windows_.empty()) front_.store(window.get());
    else windows_.back()->next.store(window.get());
    windows_.push_back(std::move(window));
    Advance();
    return 0;
}

void MappedOutput::Release(Window& window, std::uint64_t bytes) {
    if (window.holds.fetch_sub(bytes, std::memory_order_acq_rel) != bytes) return;
    Mapping& mapping = *window.mapping;
    // The last window of its mapping goes with it; any other gives its
    // pages back on its own.
    if (mapping.holds.load() != 1) ::madvise(window.map, kWindow, MADV_DONTNEED);
    window.put.store(true);
    Advance();
    Release(mapping, 1);
}

void MappedOutput::Release(Mapping& mapping, std::uint64_t holds) {
    if (mapping.holds.fetch_sub(holds, std::memory_order_acq_rel) != holds) return;
    ::munmap(mapping.map, kMapping);
    mapping.unmapped = true;
}

int MappedOutput::Reserve(std::size_t size, Place& place) {
    if (end_ == windows_.back()->begin + kWindow) {
        if (const int err = Grow()) return err;
    }
    place.at = end_;
    place.window = windows_.back().get();
    std::uint64_t left = size;
    for (Window* window = place.window; left > 0;) {
        const std::uint64_t part = std::min(left, window->begin + kWindow - end_);
        window->holds.fetch_add(part, std::memory_order_relaxed);
        end_ += part;
        left -= part;
        if (end_ < window->begin + kWindow) break;
        // Every byte of it reserved: it goes once they are put.
        Release(*window, kOpen);
        if (left == 0) break;
        if (const int err = Grow()) {
            // The part reserved in this window is given back with the rest.
            Drop(place.at);
            return err;
        }
        window = windows_.back().get();
    }
    return 0;
}

int MappedOutput::Put(const Place& place, std::string_view bytes) {
    int err = 0;
    std::uint64_t at = place.at;
    for (Window* window = place.window; !bytes.empty(); window = window->next.load()) {
        const std::uint64_t offset = at - window->begin;
        const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), kWindow - offset));
        if (err == 0 && !CopyCatchingBusError(window->map + offset, bytes.data(), part)) {
            // This thread may have a descriptor table of its own.
            struct statvfs room {};
            const bool full = ::statvfs(ThroughProc(mapped_).c_str(), &room) == 0 &&
                              static_cast<std::uint64_t>(room.f_bavail) * room.f_frsize < part;
            err = full ? ENOSPC : EIO;
            Drop(place.at);
        }
        Release(*window, part);
        at += part;
        bytes.remove_prefix(part);
    }
    return err;
}

void MappedOutput::Drop(std::uint64_t at) {
    std::uint64_t from = dropFrom_.load();
    while (at < from && !dropFrom_.compare_exchange_weak(from, at)) {
    }
}

int MappedOutput::Finish() {
    if (finished_) return 0;
    finished_ = true;
    MappedOutput* self = this;
    gEnding.compare_exchange_strong(self, nullptr);
    for (const auto& mapping : mappings_)
        if (!mapping->unmapped) ::munmap(mapping->map, kMapping);
    mappings_.clear();
    windows_.clear();
    int err = 0;
    const std::uint64_t kept = std::min(end_, dropFrom_.load());
    // Only the room added for the pieces goes; what the file held stays.
    const std::uint64_t size = std::max(sizeBefore_, kept);
    if (grown_ != size && ::ftruncate(mapped_, static_cast<off_t>(size)) != 0) err = errno;
    if (!appends_ && ::lseek(fd_, static_cast<off_t>(kept), SEEK_SET) < 0 && err == 0) err = errno;
    ::close(mapped_);
    GiveBackHandler();
    return err;
}

}  // namespace orvanta
