// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/search_run.h"

#include "search/staged_results.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/line_blocks.h"
#include "platform/work_pool.h"

namespace orvanta {
namespace {

constexpr std::string_view kCrLfEnd = "\r\n";
constexpr unsigned kMostThreads = 16;
constexpr std::size_t kSinkBuffer = 1 << 20;
constexpr std::size_t kSinkDirect = 64 << 10;
// Pieces smaller than this, placed in a mapped output, are laid down by the
// writer itself: handing them over would cost more than copying them.
constexpr std::size_t kLaidDownAtOnce = 4 << 10;
constexpr std::size_t kRangeBytes = 256 << 10;
// Finished sections waiting for the writer; past this the threads wait for
// it before taking more work, so memory stays bounded when the output is as
// large as the files (a term in every line) and the writer falls behind.
constexpr std::size_t kMostWaiting = 512 << 10;
// Unless fewer pieces than this wait: with pieces as large as a range the
// writer would otherwise find the next one unfinished after each write.
constexpr std::size_t kFewestWaiting = 8;
// Nor more pieces than this, however small: over many small files without
// a match each piece is only its header, and a piece costs more than its bytes.
constexpr std::size_t kMostWaitingPieces = 2048;

// The failure texts; the file and its reason go between them.
constexpr std::string_view kCannotReadSearched = "Cannot read the file to search:";
constexpr std::string_view kCannotWriteResults = "Cannot write the results file:";
constexpr std::string_view kSearchStopped = "The search stopped; the results file holds nothing of it.";

// strerror is not safe to call from several threads at once.
std::string ErrnoReason(int err) { return std::generic_category().message(err); }

FileError ErrnoError(std::string_view file, int err) { return {std::string(file), ErrnoReason(err)}; }

// The name of a file without its folder, as fs::path::filename gives it.
std::string_view FileNameOf(std::string_view file) {
    const std::size_t slash = file.rfind('/');
    return slash == std::string_view::npos ? file : file.substr(slash + 1);
}

SearchFailure SearchedFileFailure(FileError error) { return {SearchFailure::Kind::kSearchedFile, std::move(error)}; }
SearchFailure ResultsFailure(FileError error) { return {SearchFailure::Kind::kResultsFile, std::move(error)}; }

// What every thread of a run shares.
struct Run {
    const QueryMatcher& matcher;
    const std::string& rendered;
    const std::vector<std::string>& files;
    std::size_t rangeBytes;
    std::size_t readBytes;
    // Where files that cannot be read go when the run is to go on past
    // them; null stops the run at the first.
    std::vector<FileError>* skipped = nullptr;
    std::optional<std::pair<dev_t, ino_t>> resultsFile;
};

struct OpenFile {
    int fd = -1;
    std::uint64_t size = 0;
    bool regular = false;
    dev_t device = 0;
    ino_t inode = 0;
};

std::optional<FileError> OpenToSearch(const Run& run, const std::string& file, OpenFile& open) {
    open.fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (open.fd < 0) return ErrnoError(file, errno);
    struct stat info {};
    if (::fstat(open.fd, &info) == 0 && S_ISREG(info.st_mode)) {
        if (run.resultsFile && run.resultsFile->first == info.st_dev && run.resultsFile->second == info.st_ino) {
            ::close(open.fd);
            open.fd = -1;
            return FileError{file, std::string(kResultsAmongSearched)};
        }
        open.regular = true;
        open.size = static_cast<std::uint64_t>(info.st_size);
        open.device = info.st_dev;
        open.inode = info.st_ino;
    }
    return std::nullopt;
}

// A file opened again by a thread that searches a range of it: the same
// file that was measured, else ESTALE (it was replaced meanwhile).
int ReopenToSearch(const std::string& file, const OpenFile& measured, int& fd) {
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat info {};
    if (::fstat(fd, &info) != 0) return errno;
    if (info.st_dev != measured.device || info.st_ino != measured.inode) return ESTALE;
    return 0;
}

// The selected lines of what reader was started on, appended to out; the
// errno of a failed read, else 0. Each call of onBlock may take what out
// holds so far.
template <class OnBlock>
int SearchBlocks(const QueryMatcher& matcher, LineBlockReader& reader, std::string& out, const OnBlock& onBlock) {
    std::string_view block;
    while (reader.Next(block)) {
        matcher.AppendSelectedLines(block, out);
        onBlock(out);
    }
    return reader.error();
}

std::optional<SearchFailure> SearchInOrder(const Run& run, ResultsSink& sink) {
    LineBlockReader reader(run.readBytes);
    std::string section;
    std::optional<FileError> written;
    auto writeOut = [&](std::string& out) {
        if (out.size() < kSinkBuffer || written) return;
        written = sink.Write(out);
        out.clear();
    };
    for (const auto& file : run.files) {
        OpenFile open;
        if (auto error = OpenToSearch(run, file, open)) {
            if (!run.skipped) return SearchedFileFailure(std::move(*error));
            run.skipped->push_back(std::move(*error));
            continue;
        }
        section = SectionHeader(FileNameOf(file), run.rendered);
        if (open.regular) reader.StartKnown(open.fd, open.size);
        else reader.Start(open.fd);
        const int err = SearchBlocks(run.matcher, reader, section, writeOut);
        ::close(open.fd);
        if (written) return ResultsFailure(std::move(*written));
        if (err != 0) {
            if (!run.skipped) return SearchedFileFailure(ErrnoError(file, err));
            run.skipped->push_back(ErrnoError(file, err));
            continue;
        }
        if (auto error = sink.Write(section)) return ResultsFailure(std::move(*error));
    }
    return std::nullopt;
}

// A piece of output: a whole small file's section, or one range of a large
// file's (the first range holds the header).
struct Piece {
    std::string bytes;
    // The bytes are not to be written then. Held apart, as a run keeps a
    // piece for every file named (tens of thousands).
    std::unique_ptr<FileError> error;
    std::atomic<bool> done = false;
};

// A large file being searched in ranges by whichever threads are free.
// Each range is searched through a descriptor of its own thread: the
// threads do not share one table.
struct Split {
    explicit Split(OpenFile file, std::size_t count) : open(file), pieces(count) {}
    OpenFile open;  // as measured; its descriptor is closed
    std::vector<Piece> pieces;
    std::size_t taken = 0;  // ranges handed out, under the run's lock
};

struct Slot {
    enum State { kWaiting, kWhole, kInRanges };
    std::atomic<int> state = kWaiting;
    Piece whole;
    std::unique_ptr<Split> split;
};

// Workers take files in list order and, before a new file, any range of a
// large file still to be searched. No worker waits for another: a finished
// piece is marked done, and the calling thread (the writer) writes the
// pieces in order as they come, sleeping only when the next one is not done
// yet. Each worker tells the writer only when it waits for that very piece.
class ParallelSearch {
public:
    ParallelSearch(const Run& run, ResultsSink& sink) : run_(run), sink_(sink), slots_(run.files.size()) {}

    std::optional<SearchFailure> Go(unsigned threads) {
        // Enough for every thread's piece and every piece that may wait.
        mostSpares_ = threads + kFewestWaiting;
        // This thread writes while the pool's threads search.
        SharedWorkPool().RunBeside(threads, [this](std::size_t) { Work(); }, [this] {
            Write();
            if (failure_) stop_.store(true);
            // The threads waiting to lay pieces down, or for room, go.
            writerDone_.store(true);
            roomEpoch_.fetch_add(1);
            roomEpoch_.notify_all();
            // Pieces placed and not yet laid down are laid down even when
            // the run stopped: everything before the stop goes out.
            while (LayDown()) {
            }
        });
        if (!failure_ && putFailure_) failure_ = ResultsFailure(std::move(*putFailure_));
        return std::move(failure_);
    }

private:
    void Work() {
        OwnDescriptorTable();
        Worker worker{LineBlockReader(run_.readBytes), {}};
        for (;;) {
            if (stop_.load(std::memory_order_relaxed)) return;
            if (LayDown()) continue;
            WaitForRoom();
            if (splits_.load() > 0 && TakeRange(worker)) continue;
            opening_.fetch_add(1);
            const std::size_t index = nextFile_.fetch_add(1);
            if (index < slots_.size()) {
                SearchFile(index, worker);
                continue;
            }
            opening_.fetch_sub(1);
            // A file another thread is opening may yet turn into ranges to share.
            while (opening_.load() > 0 && splits_.load() == 0 && !stop_.load()) std::this_thread::yield();
            if (splits_.load() == 0) {
                LayDownUntilWritten();
                return;
            }
        }
    }

    // A piece placed in the output, to be laid down by any thread.
    struct Placing {
        Piece* piece;
        MappedOutput::Place place;
    };

    // Lays down the earliest piece placed and not yet laid down; false when
    // there was none.
    bool LayDown() {
        if (placings_.load() == 0) return false;
        Placing placing{};
        {
            std::lock_guard lock(placingMutex_);
            if (placingQueue_.empty()) return false;
            placing = placingQueue_.front();
            placingQueue_.pop_front();
            placings_.fetch_sub(1);
        }
        MappedOutput& output = *placed_.load();
        if (putFailed_.load()) output.Drop(placing.place.at);
        else if (const int err = output.Put(placing.place, placing.piece->bytes)) {
            std::lock_guard lock(placingMutex_);
            if (!putFailure_) putFailure_ = ErrnoError(placedName_, err);
            putFailed_.store(true);
        }
        Done(*placing.piece);
        return true;
    }

    // Once the files are all taken: lays down pieces as the writer places
    // them, until it has placed the last.
    void LayDownUntilWritten() {
        if (!placed_.load()) return;
        roomWaiters_.fetch_add(1);
        for (;;) {
            const unsigned epoch = roomEpoch_.load();
            if (LayDown()) continue;
            if (writerDone_.load() || stop_.load()) break;
            roomEpoch_.wait(epoch);
        }
        roomWaiters_.fetch_sub(1);
    }

    // What a thread keeps from one piece to the next: the output grows in a
    // buffer it reuses, so the writer is handed no half-used doubled buffers.
    struct Worker {
        LineBlockReader reader;
        std::string out;
        // The size of the last output handed to the writer (not its room: a
        // reserve may double the room, which would then grow without end).
        std::size_t handedOver = 0;
    };

    int Search(Worker& worker, const std::string& file, bool header, const OpenFile& open, std::uint64_t begin,
               std::uint64_t limit, Piece& piece) {
        if (worker.out.capacity() < kSinkDirect) {
            TakeSpare(worker.out);
            // With none to take, room for as much as the last one at once, not doubled up to it.
            if (worker.out.capacity() < worker.handedOver) worker.out.reserve(worker.handedOver);
        }
        worker.out.clear();
        if (header) worker.out = SectionHeader(FileNameOf(file), run_.rendered);
        if (begin == 0 && limit == LineBlockReader::kToEnd && open.regular) worker.reader.StartKnown(open.fd, open.size);
        else worker.reader.Start(open.fd, begin, limit);
        const int err = SearchBlocks(run_.matcher, worker.reader, worker.out, [](std::string&) {});
        // A large output is handed over as it is; a small one copied at its size.
        if (worker.out.size() >= kSinkDirect) {
            worker.handedOver = worker.out.size();
            piece.bytes = std::move(worker.out);
        } else piece.bytes.assign(worker.out);
        return err;
    }

    void SearchFile(std::size_t index, Worker& worker) {
        Slot& slot = slots_[index];
        const std::string& file = run_.files[index];
        OpenFile open;
        if (auto error = OpenToSearch(run_, file, open)) {
            opening_.fetch_sub(1);
            slot.whole.error = std::make_unique<FileError>(std::move(*error));
            Finish(slot.whole, slot.state, Slot::kWhole);
            return;
        }
        const std::uint64_t range = run_.rangeBytes;
        if (open.regular && open.size > range + range / 2) {
            ::close(open.fd);
            open.fd = -1;
            slot.split = std::make_unique<Split>(open, static_cast<std::size_t>((open.size + range - 1) / range));
            {
                std::lock_guard lock(mutex_);
                // In file order, whichever thread opened its file first.
                open_.insert(std::upper_bound(open_.begin(), open_.end(), index), index);
                frontSplit_.store(open_.front());
                frontTaken_.store(slots_[open_.front()].split->taken);
            }
            splits_.fetch_add(1);
            opening_.fetch_sub(1);
            slot.state.store(Slot::kInRanges);
            Tell(&slot.state);
            return;
        }
        opening_.fetch_sub(1);
        Piece& piece = slot.whole;
        if (const int err = Search(worker, file, true, open, 0, LineBlockReader::kToEnd, piece))
            piece.error = std::make_unique<FileError>(ErrnoError(file, err));
        ::close(open.fd);
        Finish(piece, slot.state, Slot::kWhole);
    }

    // Takes the first range still to be searched, of the earliest file, and
    // searches it; false when there was none.
    bool TakeRange(Worker& worker) {
        std::size_t index = 0, range = 0;
        {
            std::lock_guard lock(mutex_);
            if (open_.empty()) return false;
            index = open_.front();
            Split& split = *slots_[index].split;
            range = split.taken++;
            frontTaken_.store(split.taken);
            if (split.taken == split.pieces.size()) {
                open_.pop_front();
                frontSplit_.store(open_.empty() ? kNone : open_.front());
                frontTaken_.store(open_.empty() ? 0 : slots_[open_.front()].split->taken);
                splits_.fetch_sub(1);
            }
        }
        Split& split = *slots_[index].split;
        Piece& piece = split.pieces[range];
        const std::string& file = run_.files[index];
        const std::uint64_t begin = range * std::uint64_t{run_.rangeBytes};
        const bool last = range + 1 == split.pieces.size();
        OpenFile open = split.open;
        int err = ReopenToSearch(file, split.open, open.fd);
        if (err == 0)
            err = Search(worker, file, range == 0, open, begin, last ? LineBlockReader::kToEnd : begin + run_.rangeBytes,
                         piece);
        if (open.fd >= 0) ::close(open.fd);
        if (err != 0) piece.error = std::make_unique<FileError>(ErrnoError(file, err));
        Finish(piece, piece.done, true);
        return true;
    }

    template <class Flag, class Value>
    void Finish(Piece& piece, Flag& flag, Value value) {
        waiting_.fetch_add(piece.bytes.size());
        waitingPieces_.fetch_add(1);
        flag.store(value);
        Tell(&flag);
    }

    // Wakes the writer when it waits for flag.
    void Tell(const void* flag) {
        if (writerWaitsFor_.load() != flag) return;
        wakeups_.fetch_add(1);
        wakeups_.notify_one();
    }

    template <class Ready>
    void WriterWait(const void* flag, const Ready& ready) {
        for (int spin = 0; spin < 256; ++spin) {
            if (ready()) return;
            // Waiting, it helps lay down what it placed.
            if (LayDown()) continue;
            std::this_thread::yield();
        }
        for (;;) {
            const unsigned seen = wakeups_.load();
            writerWaitsFor_.store(flag);
            if (ready()) break;
            wakeups_.wait(seen);
        }
        writerWaitsFor_.store(nullptr);
    }

    bool Room() const {
        const std::size_t pieces = waitingPieces_.load();
        return (waiting_.load() <= kMostWaiting && pieces < kMostWaitingPieces) || pieces < kFewestWaiting;
    }

    // Waits while too much output waits for the writer, unless the writer
    // has come to a file whose ranges are still to be taken.
    void WaitForRoom() {
        if (Room()) return;
        roomWaiters_.fetch_add(1);
        for (;;) {
            const unsigned epoch = roomEpoch_.load();
            if (Room() || stop_.load() || WriterNeedsARange()) break;
            // The room waited for may be taken by pieces placed and not yet laid down.
            if (LayDown()) continue;
            roomEpoch_.wait(epoch);
        }
        roomWaiters_.fetch_sub(1);
    }

    // Large outputs' buffers, once written, go back to the threads: a fresh
    // buffer of a megabyte costs a page fault for every 4 KB of it.
    void KeepSpare(std::string& bytes) {
        std::string spare;
        spare.swap(bytes);
        if (spare.capacity() < kSinkDirect) return;
        std::lock_guard lock(spareMutex_);
        if (spares_.size() < mostSpares_) spares_.push_back(std::move(spare));
    }

    void TakeSpare(std::string& out) {
        std::lock_guard lock(spareMutex_);
        if (spares_.empty()) return;
        out.swap(spares_.back());
        spares_.pop_back();
    }

    // Whether the writer waits for a range no thread has taken yet: the
    // threads must take it, however much output waits.
    bool WriterNeedsARange() const {
        const std::size_t file = writerAt_.load();
        return frontSplit_.load() == file && frontTaken_.load() <= writerRange_.load();
    }

    void TellRoom() {
        if (roomWaiters_.load() == 0) return;
        roomEpoch_.fetch_add(1);
        roomEpoch_.notify_all();
    }

    // A finished piece written, laid down, or not to be written.
    void Done(Piece& piece) {
        const std::size_t size = piece.bytes.size();
        KeepSpare(piece.bytes);
        Taken(size);
    }

    // A piece written or dropped. Threads wait for room until half of it is
    // free again, so that they are not woken one piece at a time.
    void Taken(std::size_t size) {
        const std::size_t bytes = waiting_.fetch_sub(size) - size;
        const std::size_t pieces = waitingPieces_.fetch_sub(1) - 1;
        if ((bytes <= kMostWaiting / 2 && pieces <= kMostWaitingPieces / 2) || pieces < kFewestWaiting / 2) TellRoom();
    }

    // Writes one piece; false when the run stops there. A piece of a file
    // that could not be read is passed over when the run goes on past such
    // files (skippedFile then says so).
    bool WritePiece(Piece& piece, bool* skippedFile = nullptr) {
        if (piece.error) {
            if (!run_.skipped) {
                failure_ = SearchedFileFailure(std::move(*piece.error));
                return false;
            }
            run_.skipped->push_back(std::move(*piece.error));
            if (skippedFile) *skippedFile = true;
            Done(piece);
            return true;
        }
        if (!placed_.load() && !placedAsked_ && piece.bytes.size() >= kSinkDirect) {
            placedAsked_ = true;
            if (auto placed = sink_.Placed()) {
                placedName_ = placed->name;
                placed_.store(&placed->output);
            }
        }
        if (MappedOutput* output = placed_.load()) return Place(*output, piece);
        if (auto error = sink_.Write(piece.bytes)) {
            failure_ = ResultsFailure(std::move(*error));
            return false;
        }
        Done(piece);
        return true;
    }

    // Reserves the piece's place in the output and leaves it to be laid
    // down; a small one is laid down at once.
    bool Place(MappedOutput& output, Piece& piece) {
        if (putFailed_.load()) {
            std::lock_guard lock(placingMutex_);
            failure_ = ResultsFailure(std::move(*putFailure_));
            putFailure_.reset();
            return false;
        }
        Placing placing{&piece, {}};
        if (const int err = output.Reserve(piece.bytes.size(), placing.place)) {
            failure_ = ResultsFailure(ErrnoError(placedName_, err));
            return false;
        }
        if (piece.bytes.size() < kLaidDownAtOnce) {
            if (const int err = output.Put(placing.place, piece.bytes)) {
                failure_ = ResultsFailure(ErrnoError(placedName_, err));
                return false;
            }
            Done(piece);
            return true;
        }
        {
            std::lock_guard lock(placingMutex_);
            placingQueue_.push_back(placing);
            placings_.fetch_add(1);
        }
        if (roomWaiters_.load() > 0) {
            roomEpoch_.fetch_add(1);
            roomEpoch_.notify_one();
        }
        return true;
    }

    void Write() {
        for (std::size_t index = 0; index < slots_.size(); ++index) {
            Slot& slot = slots_[index];
            writerRange_.store(0);
            writerAt_.store(index);
            if (WriterNeedsARange()) TellRoom();
            WriterWait(&slot.state, [&] { return slot.state.load() != Slot::kWaiting; });
            if (slot.state.load() == Slot::kWhole) {
                if (!WritePiece(slot.whole)) return;
                continue;
            }
            bool passedOver = false;
            for (std::size_t range = 0; range < slot.split->pieces.size(); ++range) {
                Piece& piece = slot.split->pieces[range];
                writerRange_.store(range);
                if (WriterNeedsARange()) TellRoom();
                WriterWait(&piece.done, [&] { return piece.done.load(); });
                if (passedOver) {
                    // The rest of a file passed over: its ranges are dropped.
                    Done(piece);
                    continue;
                }
                if (!WritePiece(piece, &passedOver)) return;
            }
        }
    }

    const Run& run_;
    ResultsSink& sink_;
    std::vector<Slot> slots_;
    std::atomic<std::size_t> nextFile_ = 0;
    std::atomic<int> opening_ = 0;  // threads between taking a file and knowing whether it is split
    std::mutex mutex_;
    std::deque<std::size_t> open_;  // files with ranges not yet taken, earliest first; under mutex_
    std::atomic<int> splits_ = 0;   // how many there are
    std::atomic<std::size_t> waiting_ = 0;  // bytes finished and not yet written
    std::atomic<std::size_t> waitingPieces_ = 0;  // and the pieces they make
    std::atomic<int> roomWaiters_ = 0;
    std::atomic<unsigned> roomEpoch_ = 0;
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::atomic<std::size_t> frontSplit_ = kNone;  // open_.front(), or kNone
    std::atomic<std::size_t> frontTaken_ = 0;      // the ranges of that file taken so far
    std::atomic<std::size_t> writerAt_ = 0;        // the file the writer is at
    std::atomic<std::size_t> writerRange_ = 0;     // and the range of it, when it is split
    std::atomic<const void*> writerWaitsFor_ = nullptr;
    std::atomic<unsigned> wakeups_ = 0;
    std::atomic<bool> stop_ = false;
    std::optional<SearchFailure> failure_;
    std::size_t mostSpares_ = 0;
    std::mutex spareMutex_;
    std::vector<std::string> spares_;
    // The output the threads lay pieces into, once the sink gave one.
    std::atomic<MappedOutput*> placed_ = nullptr;
    bool placedAsked_ = false;  // the writer's
    std::string placedName_;
    std::atomic<bool> writerDone_ = false;
    std::mutex placingMutex_;
    std::deque<Placing> placingQueue_;  // under placingMutex_
    std::atomic<std::size_t> placings_ = 0;  // how many it holds
    std::atomic<bool> putFailed_ = false;
    std::optional<FileError> putFailure_;  // under placingMutex_
};

// Threads for the run: at most one per piece of work, counted from the files'
// sizes when there are fewer files than threads.
unsigned ThreadCount(const SearchOptions& options, const std::vector<std::string>& files, std::size_t rangeBytes) {
    unsigned threads = options.threads;
    if (threads == 0) threads = std::clamp(SharedWorkPool().threads(), 1u, kMostThreads);
    if (files.size() >= threads) return threads;
    std::uint64_t work = 0;
    for (const auto& file : files) {
        struct stat info {};
        const bool large = ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                           static_cast<std::uint64_t>(info.st_size) > rangeBytes + rangeBytes / 2;
        work += large ? (static_cast<std::uint64_t>(info.st_size) + rangeBytes - 1) / rangeBytes : 1;
    }
    return static_cast<unsigned>(std::min<std::uint64_t>(threads, work));
}

}  // namespace

bool SaveNameAccepted(std::string_view name) { return name.size() > 4; }

std::string SectionHeader(std::string_view fileName, std::string_view renderedQuery) {
    std::string header;
    for (std::string_view part : {kSectionFileLine, fileName, kCrLfEnd, kSectionSearchedFor, kCrLfEnd, renderedQuery,
                                  kCrLfEnd, kSectionRule, kCrLfEnd})
        header += part;
    return header;
}

std::optional<FileError> StringSink::Write(std::string_view bytes) {
    bytes_ += bytes;
    return std::nullopt;
}

std::unique_ptr<AppendFileSink> AppendFileSink::Open(const fs::path& file, FileError* error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        if (error) *error = ErrnoError(file.native(), errno);
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<AppendFileSink>(new AppendFileSink(file, fd, info.st_size));
}

AppendFileSink::AppendFileSink(fs::path file, int fd, long long startLength)
    : file_(std::move(file)), fd_(fd), startLength_(startLength) {}

AppendFileSink::~AppendFileSink() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<FileError> AppendFileSink::Write(std::string_view bytes) {
    if (fd_ < 0) return FileError{file_.string(), ErrnoReason(EBADF)};
    // A large block goes out as it is, not copied first.
    if (bytes.size() >= kSinkDirect) {
        if (auto error = Flush()) return error;
        return WriteOut(bytes);
    }
    pending_ += bytes;
    if (pending_.size() < kSinkBuffer) return std::nullopt;
    return Flush();
}

std::optional<FileError> AppendFileSink::WriteOut(std::string_view bytes) {
    if (const int err = WriteAllBytes(fd_, bytes)) return ErrnoError(file_.native(), err);
    return std::nullopt;
}

std::optional<FileError> AppendFileSink::Flush() {
    auto error = WriteOut(pending_);
    pending_.clear();
    return error;
}

std::optional<FileError> AppendFileSink::Close() {
    if (fd_ < 0) return std::nullopt;
    auto error = Flush();
    if (::close(fd_) != 0 && !error) error = ErrnoError(file_.native(), errno);
    fd_ = -1;
    return error;
}

void AppendFileSink::Rollback() {
    pending_.clear();
    if (fd_ >= 0) {
        if (::ftruncate(fd_, startLength_) != 0) {
            // Left as it is: the run reports its own failure already.
        }
        return;
    }
    std::error_code ignored;
    fs::resize_file(file_, static_cast<std::uintmax_t>(startLength_), ignored);
}

std::string SearchFailureMessage(const SearchFailure& failure) {
    const std::string_view what =
        failure.kind == SearchFailure::Kind::kSearchedFile ? kCannotReadSearched : kCannotWriteResults;
    std::string message(what);
    message += '\n';
    message += failure.error.Message();
    message += '\n';
    message += kSearchStopped;
    return message;
}

std::optional<SearchFailure> SearchFileNames(const Query& query, const std::vector<std::string>& files,
                                             ResultsSink& sink, const SearchOptions& options,
                                             std::vector<FileError>* skipped) {
    if (files.empty()) return std::nullopt;
    const QueryMatcher matcher(query);
    const std::string rendered = RenderQuery(query);
    const Run run{matcher,
                  rendered,
                  files,
                  options.rangeBytes != 0 ? options.rangeBytes : kRangeBytes,
                  options.readBytes != 0 ? options.readBytes : kLineBlockRead,
                  skipped,
                  options.resultsFile};
    const unsigned threads = ThreadCount(options, files, run.rangeBytes);
    if (threads <= 1) return SearchInOrder(run, sink);
    return ParallelSearch(run, sink).Go(threads);
}

std::optional<SearchFailure> SearchFileNamesToFile(const Query& query, const std::vector<std::string>& files,
                                                   const fs::path& resultsFile, const SearchOptions& options,
                                                   std::vector<FileError>* skipped) {
    // Read while it grows, it would fill itself with its own lines.
    for (const std::string& file : files)
        if (SameRegularFile(file, resultsFile))
            return ResultsFailure({resultsFile.string(), std::string(kResultsAmongSearched)});
    FileError error;
    auto sink = AppendFileSink::Open(resultsFile, &error);
    if (!sink) return ResultsFailure(std::move(error));
    auto staged = StagedResults::Open(resultsFile, &error);
    if (!staged) return ResultsFailure(std::move(error));
    auto failure = SearchFileNames(query, files, *staged, options, skipped);
    if (!failure) {
        if (auto appending = staged->AppendTo(*sink)) failure = ResultsFailure(std::move(*appending));
    }
    if (failure) sink->Rollback();
    return failure;
}

namespace {

std::vector<std::string> FileNames(const std::vector<fs::path>& files) {
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const fs::path& file : files) names.push_back(file.native());
    return names;
}

}  // namespace

std::optional<SearchFailure> SearchFiles(const Query& query, const std::vector<fs::path>& files, ResultsSink& sink,
                                         const SearchOptions& options, std::vector<FileError>* skipped) {
    return SearchFileNames(query, FileNames(files), sink, options, skipped);
}

std::optional<SearchFailure> SearchToFile(const Query& query, const std::vector<fs::path>& files,
                                          const fs::path& resultsFile, const SearchOptions& options,
                                          std::vector<FileError>* skipped) {
    return SearchFileNamesToFile(query, FileNames(files), resultsFile, options, skipped);
}

}  // namespace orvanta
