#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file's lines in blocks: fixed-size reads into a buffer kept from
// file to file (never zero-filled), each block handed out ending at a line
// end and the partial last line carried over to the next. Memory stays at
// the read size plus the longest line, however large the file.
//
// A reader may also take only the lines that start inside a byte range of
// the file, so that one large file can be read by several readers at once:
// the ranges [0, a), [a, b), ... [z, size) together give every line once, in
// order, whatever the line ends (CR, LF or CR LF) and wherever the cuts fall.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

namespace orvanta {

// 32 KB reads stay in the first-level cache while they are scanned: on 15
// threads they search page-cached files a third faster than 256 KB reads.
inline constexpr std::size_t kLineBlockRead = 32 * 1024;

// For a thread of the work pool that opens and closes many files and
// passes no descriptor to another thread: a descriptor table of its own, as
// opening and closing tens of thousands of small files from many threads
// otherwise contends for the process's one table lock (a third of the time
// on 20,000 files). It holds only the standard three of the descriptors open
// before. On any other thread, and where the system refuses, the shared
// table serves as before.
void OwnDescriptorTable();

class LineBlockReader {
public:
    static constexpr std::uint64_t kToEnd = std::numeric_limits<std::uint64_t>::max();

    explicit LineBlockReader(std::size_t readBytes = kLineBlockRead);

    // Reads fd from its current position to its end (any kind of file, a
    // pipe too), or, with a range, the lines that start at an offset in
    // [begin, limit) by positioned reads (a regular file only). The reader
    // does not close fd.
    void Start(int fd, std::uint64_t begin = 0, std::uint64_t limit = kToEnd);
    // Reads fd from its start to its end, a regular file of size bytes as
    // fstat gave them: once that many are read no read for the end is made.
    // What the file has grown by since is not read.
    void StartKnown(int fd, std::uint64_t size);

    // The next block of whole lines, in file order; only the file's last line
    // may lack its end. False when there are no more, or when a read failed
    // (then error() holds its errno). The block stays valid until the next
    // call.
    bool Next(std::string_view& block);
    int error() const { return error_; }
    // After Start: reading stops with error() EFBIG once more than bytes
    // have been read (a device or a file that keeps growing).
    void StopAfter(std::uint64_t bytes) { stopAfter_ = bytes; }

private:
    bool Fill();
    void Drop(std::size_t bytes);
    bool Hand(std::string_view& block, std::size_t end, bool last);

    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t readBytes_;
    std::size_t held_ = 0;      // bytes in the buffer
    std::size_t handed_ = 0;    // of them, handed out in the last block
    int fd_ = -1;
    bool positioned_ = false;
    std::uint64_t base_ = 0;    // file offset of buffer_[0]
    std::uint64_t next_ = 0;    // file offset of the next read
    std::uint64_t limit_ = kToEnd;
    bool atEnd_ = false;        // a read returned nothing
    std::uint64_t size_ = kToEnd;  // where the file ends, when known
    bool skipping_ = false;     // still looking for the range's first line
    bool finished_ = false;
    int error_ = 0;
    std::uint64_t stopAfter_ = kToEnd;
};

}  // namespace orvanta
