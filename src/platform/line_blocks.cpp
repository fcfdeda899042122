// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line_blocks.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/work_pool.h"

namespace orvanta {
namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The first CR or LF in [from, size); size when none.
std::size_t FirstEnd(const char* bytes, std::size_t from, std::size_t size) {
    for (std::size_t at = from; at < size; ++at)
        if (IsLineEnd(bytes[at])) return at;
    return size;
}

const char* LastOf(const char* bytes, char c, std::size_t size) {
    return static_cast<const char*>(::memrchr(bytes, c, size));
}

}  // namespace

LineBlockReader::LineBlockReader(std::size_t readBytes) : readBytes_(std::max<std::size_t>(readBytes, 1)) {}

void LineBlockReader::Start(int fd, std::uint64_t begin, std::uint64_t limit) {
    fd_ = fd;
    held_ = handed_ = 0;
    positioned_ = begin != 0 || limit != kToEnd;
    // A range after the start begins one byte early: that byte tells whether
    // a line starts right at begin.
    base_ = next_ = begin == 0 ? 0 : begin - 1;
    limit_ = limit;
    skipping_ = begin != 0;
    atEnd_ = false;
    size_ = kToEnd;
    finished_ = begin >= limit;
    error_ = 0;
    stopAfter_ = kToEnd;
}

void LineBlockReader::StartKnown(int fd, std::uint64_t size) {
    Start(fd);
    size_ = size;
}

void LineBlockReader::Drop(std::size_t bytes) {
    if (bytes == 0) return;
    held_ -= bytes;
    if (held_ > 0) std::memmove(buffer_.get(), buffer_.get() + bytes, held_);
    base_ += bytes;
}

bool LineBlockReader::Fill() {
    if (atEnd_) return false;
    if (capacity_ < held_ + readBytes_) {
        const std::size_t capacity = std::max(held_ + readBytes_, capacity_ * 2);
        std::unique_ptr<char[]> grown(new char[capacity]);
        if (held_ > 0) std::memcpy(grown.get(), buffer_.get(), held_);
        buffer_ = std::move(grown);
        capacity_ = capacity;
    }
    for (;;) {
        const ssize_t n = positioned_ ? ::pread(fd_, buffer_.get() + held_, readBytes_, static_cast<off_t>(next_))
                                      : ::read(fd_, buffer_.get() + held_, readBytes_);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            finished_ = true;
            return false;
        }
        if (n == 0) {
            atEnd_ = true;
            return false;
        }
        held_ += static_cast<std::size_t>(n);
        next_ += static_cast<std::uint64_t>(n);
        if (next_ > stopAfter_) {
            error_ = EFBIG;
            finished_ = true;
            return false;
        }
        if (next_ >= size_) atEnd_ = true;  // a read at the end would only say so
        return true;
    }
}

bool LineBlockReader::Hand(std::string_view& block, std::size_t end, bool last) {
    block = std::string_view(buffer_.get(), end);
    handed_ = end;
    finished_ = last;
    return end > 0 || !last;
}

bool LineBlockReader::Next(std::string_view& block) {
    Drop(handed_);
    handed_ = 0;
    if (finished_) return false;
    for (;;) {
        if (!skipping_ && base_ >= limit_) {
            finished_ = true;  // the line starting here is the next range's
            return false;
        }
        if (held_ == 0 && !Fill()) {
            finished_ = true;
            return false;
        }
        const char* bytes = buffer_.get();
        if (skipping_) {
            // The range's first line starts after the first line end at or
            // after begin - 1 (a CR LF pair is one end).
            const std::size_t end = FirstEnd(bytes, 0, held_);
            if (end == held_) {
                Drop(held_);
            } else if (bytes[end] == '\r' && end + 1 == held_ && !atEnd_) {
                Drop(end);  // whether an LF follows is not known yet
            } else {
                Drop(end + 1 < held_ && bytes[end] == '\r' && bytes[end + 1] == '\n' ? end + 2 : end + 1);
                skipping_ = false;
                continue;
            }
            if (!Fill()) {
                finished_ = true;
                return false;
            }
            continue;
        }
        if (limit_ != kToEnd && base_ + held_ > limit_) {
            // The last line of the range is the one running over limit - 1.
            const auto from = static_cast<std::size_t>(limit_ - 1 - base_);
            const std::size_t end = FirstEnd(bytes, from, held_);
            if (end < held_) {
                const bool pair = end + 1 < held_ && bytes[end] == '\r' && bytes[end + 1] == '\n';
                return Hand(block, end + (pair ? 2 : 1), true);
            }
        } else {
            // Up to the last line end whose line is known to be over: a CR
            // as the last byte read may be the first half of a CR LF pair.
            std::size_t cut = 0;
            if (bytes[held_ - 1] == '\n') {
                cut = held_;
            } else {
                const char* lf = LastOf(bytes, '\n', held_ - 1);
                const std::size_t after = lf ? static_cast<std::size_t>(lf - bytes) + 1 : 0;
                const char* cr = LastOf(bytes + after, '\r', held_ - 1 - after);
                cut = cr ? static_cast<std::size_t>(cr - bytes) + 1 : after;
            }
            if (cut > 0) return Hand(block, cut, false);
        }
        // One line longer than what is held: read on until it ends.
        if (!Fill()) {
            if (error_ != 0) return false;
            return Hand(block, held_, true);
        }
    }
}

void OwnDescriptorTable() {
    // The thread that gave the pool its work may help with it, and keeps the
    // table it shares and the descriptors it holds.
    if (!OnPoolThread()) return;
    if (::unshare(CLONE_FILES) != 0) {
        // Nothing to do: the shared table works, only more slowly.
        return;
    }
    // The copies of the other threads' descriptors (the standard three
    // aside) are closed, so a thread kept for later runs does not hold their
    // files and pipes open after they close them.
    ::close_range(3, ~0U, 0);
}

}  // namespace orvanta
