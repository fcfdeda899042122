// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "platform/mapped_output.h"

#include "temp_folder.h"

namespace orvanta {
namespace {

// The mapping is taken only for files held in memory.
using MappedOutputInMemory = test::MemoryFolderTest;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Bytes that differ from piece to piece and along each piece.
std::string PieceBytes(std::size_t size, std::size_t piece) {
    std::string bytes(size, ' ');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i / 7 + piece * 5) % 26);
    return bytes;
}

bool WriteAllOf(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

struct PlacementCase {
    const char* name;
    int flags;           // how the output is opened, besides O_WRONLY | O_CREAT
    std::size_t held;    // bytes of 'z' the file held before
    std::string before;  // written through the descriptor before the pieces
};

class Placements : public MappedOutputInMemory, public ::testing::WithParamInterface<PlacementCase> {};

// Pieces of every size, some across the windows the file is mapped in and
// one larger than several, reserved in order and put from several threads
// last first: the file must read as the pieces written in order, followed by what
// the descriptor writes next.
TEST_P(Placements, PiecesPutInAnyOrderReadAsWrittenInOrder) {
    const PlacementCase& c = GetParam();
    const fs::path file = folder / "OUT.TXT";
    const std::string held(c.held, 'z');
    folder.Write("OUT.TXT", held);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | c.flags, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WriteAllOf(fd, c.before));

    auto output = MappedOutput::Open(fd);
    ASSERT_NE(output, nullptr);
    const std::vector<std::size_t> sizes = {100, 3 * kMiB, 1, 5 * kMiB, 4096, 0, 2 * kMiB + 3, 700 * 1024, 17};
    std::vector<std::string> pieces;
    std::vector<MappedOutput::Place> places(sizes.size());
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        pieces.push_back(PieceBytes(sizes[k], k));
        ASSERT_EQ(output->Reserve(sizes[k], places[k]), 0);
    }
    std::vector<std::thread> threads;
    std::vector<int> results(sizes.size(), -1);
    for (unsigned t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            for (std::size_t k = sizes.size(); k-- > 0;)
                if (k % 3 == t) results[k] = output->Put(places[k], pieces[k]);
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(results, std::vector<int>(sizes.size(), 0));
    EXPECT_EQ(output->Finish(), 0);
    ASSERT_TRUE(WriteAllOf(fd, "END"));
    ::close(fd);

    std::string expected = (c.flags & O_APPEND) ? held + c.before : c.before;
    for (const std::string& piece : pieces) expected += piece;
    expected += "END";
    // Written over in place, the file keeps what lay past the new bytes.
    if (expected.size() < held.size()) expected += held.substr(expected.size());
    const std::string read = folder.Read("OUT.TXT");
    EXPECT_EQ(read.size(), expected.size());
    EXPECT_TRUE(read == expected);
}

const PlacementCase kPlacementCases[] = {
    {"NewFile", O_TRUNC, 0, ""},
    {"AfterBytesTheDescriptorWrote", O_TRUNC, 0, std::string(1234, 'b')},
    {"AppendedToWhatTheFileHeld", O_APPEND, 777, "after"},
    {"OverALargerFileInPlace", 0, 20 * kMiB, "over"},
};

INSTANTIATE_TEST_SUITE_P(Outputs, Placements, ::testing::ValuesIn(kPlacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MappedOutputInMemory, AFileEndsBeforeTheFirstPlaceDropped) {
    const fs::path file = folder / "OUT.TXT";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    auto output = MappedOutput::Open(fd);
    ASSERT_NE(output, nullptr);
    const std::string first = PieceBytes(5000, 1), second = PieceBytes(6000, 2), third = PieceBytes(7000, 3);
    MappedOutput::Place a, b, c;
    ASSERT_EQ(output->Reserve(first.size(), a), 0);
    ASSERT_EQ(output->Reserve(second.size(), b), 0);
    ASSERT_EQ(output->Reserve(third.size(), c), 0);
    EXPECT_EQ(output->Put(c, third), 0);
    EXPECT_EQ(output->Put(a, first), 0);
    output->Drop(b.at);
    EXPECT_EQ(output->Finish(), 0);
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), static_cast<off_t>(first.size()));
    ::close(fd);
    EXPECT_TRUE(folder.Read("OUT.TXT") == first);
}

// Cut short under the mapping, the file can no longer take the bytes: the
// copy fails with its reason instead of the bus error ending the process,
// and the handling of bus errors is given back as it was.
TEST_F(MappedOutputInMemory, AFileCutShortMeanwhileFailsThePutAndTheProcessGoesOn) {
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGBUS, nullptr, &before), 0);
    const fs::path file = folder / "OUT.TXT";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    auto output = MappedOutput::Open(fd);
    ASSERT_NE(output, nullptr);
    const std::string kept = PieceBytes(3000, 1), lost = PieceBytes(2 * kMiB, 2);
    MappedOutput::Place a, b;
    ASSERT_EQ(output->Reserve(kept.size(), a), 0);
    ASSERT_EQ(output->Put(a, kept), 0);
    ASSERT_EQ(output->Reserve(lost.size(), b), 0);
    ASSERT_EQ(::truncate(file.c_str(), 4096), 0);
    int failed = 0;
    // On a thread of its own, as the threads of a search put their pieces.
    std::thread([&] { failed = output->Put(b, lost); }).join();
    EXPECT_EQ(failed, EIO);
    EXPECT_EQ(output->Finish(), 0);
    ::close(fd);
    EXPECT_TRUE(folder.Read("OUT.TXT") == kept);
    struct sigaction after {};
    ASSERT_EQ(sigaction(SIGBUS, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// A run ended by a signal leaves the file ending where its pieces make a
// whole, never with room reserved and not filled: here the third piece of
// four is not put, and the file ends before it, with no less than the first.
TEST_F(MappedOutputInMemory, ARunEndedByASignalLeavesNoUnfilledRoom) {
    const fs::path file = folder / "OUT.TXT";
    std::vector<std::string> pieces;
    for (std::size_t k = 0; k < 4; ++k) pieces.push_back(PieceBytes(k == 3 ? kMiB : 3 * kMiB, k));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        auto output = MappedOutput::Open(fd);
        if (!output) ::_exit(3);
        std::vector<MappedOutput::Place> places(pieces.size());
        for (std::size_t k = 0; k < pieces.size(); ++k)
            if (output->Reserve(pieces[k].size(), places[k]) != 0) ::_exit(4);
        for (std::size_t k : {0, 1, 3})
            if (output->Put(places[k], pieces[k]) != 0) ::_exit(5);
        ::raise(SIGTERM);
        ::_exit(6);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    const std::string read = folder.Read("OUT.TXT");
    const std::string all = pieces[0] + pieces[1] + pieces[2] + pieces[3];
    EXPECT_LE(read.size(), 6 * kMiB);
    EXPECT_GE(read.size(), 3 * kMiB);
    EXPECT_TRUE(read == all.substr(0, read.size()));
}

TEST_F(MappedOutputInMemory, WhatCannotBeMappedForWritingIsRefusedAndLeftAlone) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    EXPECT_EQ(MappedOutput::Open(ends[1]), nullptr);
    ::close(ends[0]);
    ::close(ends[1]);

    const fs::path file = folder.Write("OUT.TXT", "held");
    const int reading = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reading, 0);
    EXPECT_EQ(MappedOutput::Open(reading), nullptr);
    ::close(reading);

    // Standard error into the same file: its messages would be written over.
    const int writing = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(writing, 0);
    const int savedError = ::dup(STDERR_FILENO);
    ASSERT_GE(savedError, 0);
    ASSERT_GE(::dup2(writing, STDERR_FILENO), 0);
    const bool refused = MappedOutput::Open(writing) == nullptr;
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);
    ::close(writing);
    EXPECT_TRUE(refused);
    EXPECT_EQ(folder.Read("OUT.TXT"), "held");

    // A file on a disk: filled through a mapping, its pages would be given
    // their places on the disk one at a time.
    const test::TemporaryFolder disk;
    struct statfs system {};
    if (::statfs(disk.path().c_str(), &system) == 0 && system.f_type != TMPFS_MAGIC) {
        const fs::path onDisk = disk.Write("OUT.TXT", "");
        const int fd = ::open(onDisk.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(MappedOutput::Open(fd), nullptr);
        ::close(fd);
    }
}

}  // namespace
}  // namespace orvanta
