// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>

#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/mapped_output.h"
#include "search/search_run.h"

#include "query_fixture.h"

#include "temp_folder.h"

namespace orvanta {
namespace {

using namespace std::string_literals;

using SearchOnDisk = test::TemporaryFolderTest;

const std::string kMarch = "03/01/97 PHILADELPHIA  CR 6512 SD40-2\r\n"
                           "03/02/97 TRENTON       NJT 4100\r\n"
                           "  03/03/97 newark      cr 6520 SD40-2\r\n";
const std::string kApril = "04/01/97 BALTIMORE     AMTK 900\r\n";

TEST_F(SearchOnDisk, ResultsFileGetsOneSectionPerFileAndRunsAppend) {
    const std::vector<fs::path> files = {folder.Write("REC9703.TXT", kMarch), folder.Write("REC9704.TXT", kApril)};
    const fs::path results = folder / "OV10-SRC.TXT";
    const Query query = MakeQuery({"cr ", "sd40", "", ""}, {A, N, N});
    ASSERT_EQ(SearchToFile(query, files, results), std::nullopt);
    ASSERT_EQ(SearchToFile(query, files, results), std::nullopt);

    const std::string once = "Search Query in File: REC9703.TXT\r\n"
                             "Searched For:\r\n"
                             "cr AND sd40\r\n"
                             "-----------------------------------------------\r\n"
                             "03/01/97 PHILADELPHIA  CR 6512 SD40-2\r\n"
                             "  03/03/97 newark      cr 6520 SD40-2\r\n"
                             "Search Query in File: REC9704.TXT\r\n"
                             "Searched For:\r\n"
                             "cr AND sd40\r\n"
                             "-----------------------------------------------\r\n";
    EXPECT_EQ(folder.Read(results), once + once);
}

TEST_F(SearchOnDisk, WhatTheResultsFileHeldStaysInFront) {
    const fs::path results = folder.Write("MINE.TXT", "earlier\r\n");
    const Query query = MakeQuery({"baltimore", "", "", ""}, {N, N, N});
    ASSERT_EQ(SearchToFile(query, {folder.Write("a.txt", kApril)}, results), std::nullopt);
    EXPECT_EQ(folder.Read(results),
              "earlier\r\n" + SectionHeader("a.txt", "baltimore") + "04/01/97 BALTIMORE     AMTK 900\r\n");
}

// A vanished file and a folder in a file's place are passed over, named in
// list order with their reasons, and every other file's section is written,
// by one thread or many.
TEST_F(SearchOnDisk, FilesThatCannotBeReadArePassedOverAndNamed) {
    for (unsigned threads : {1u, 4u}) {
        test::TemporaryFolder here;
        std::vector<fs::path> files;
        std::string expected;
        std::vector<std::string> expectedSkipped;
        for (int i = 0; i < 24; ++i) {
            const std::string name = "R" + std::to_string(i) + ".TXT";
            if (i == 3) {
                files.push_back(here / name);  // never there
                expectedSkipped.push_back(files.back().string());
            } else if (i == 17) {
                fs::create_directory(here / name);
                files.push_back(here / name);
                expectedSkipped.push_back(files.back().string());
            } else {
                files.push_back(here.Write(name, "cat " + std::to_string(i) + "\r\ndog\r\n"));
                expected += SectionHeader(name, "cat") + "cat " + std::to_string(i) + "\r\n";
            }
        }
        std::vector<FileError> skipped;
        StringSink sink;
        ASSERT_EQ(SearchFiles(MakeQuery({"cat", "", "", ""}, {N, N, N}), files, sink, {threads}, &skipped),
                  std::nullopt);
        EXPECT_EQ(sink.bytes(), expected) << threads << " threads";
        ASSERT_EQ(skipped.size(), expectedSkipped.size()) << threads << " threads";
        for (std::size_t k = 0; k < skipped.size(); ++k) {
            EXPECT_EQ(skipped[k].file, expectedSkipped[k]);
            EXPECT_FALSE(skipped[k].reason.empty());
        }
        EXPECT_NE(skipped[1].reason.find("directory"), std::string::npos) << skipped[1].reason;
    }
}

TEST_F(SearchOnDisk, NoFileSelectedCreatesAnEmptyResultsFileOrLeavesItAsItWas) {
    const fs::path fresh = folder / "OV10-SRC.TXT";
    ASSERT_EQ(SearchToFile(MakeQuery({"x", "", "", ""}, {N, N, N}), {}, fresh), std::nullopt);
    EXPECT_EQ(folder.Read(fresh), "");
    const fs::path kept = folder.Write("KEPT.TXT", "old\r\n");
    ASSERT_EQ(SearchToFile(MakeQuery({"x", "", "", ""}, {N, N, N}), {}, kept), std::nullopt);
    EXPECT_EQ(folder.Read(kept), "old\r\n");
}

struct LineEndCase {
    const char* name;
    std::string bytes;
    bool negated;  // "cat", or with NOT
    std::string selected;
};
void PrintTo(const LineEndCase& c, std::ostream* os) { *os << c.name; }

const LineEndCase kLineEndCases[] = {
    {"CrLf", "a cat\r\nno\r\ncat b\r\n", false, "a cat\r\ncat b\r\n"},
    {"LoneCr", "a cat\rno\rcat b\r", false, "a cat\r\ncat b\r\n"},
    {"LoneLf", "a cat\nno\ncat b\n", false, "a cat\r\ncat b\r\n"},
    {"Mixed", "cat 1\r\ncat 2\rcat 3\ncat 4", false, "cat 1\r\ncat 2\r\ncat 3\r\ncat 4\r\n"},
    {"LastLineWithoutEnd", "no\r\nlast cat", false, "last cat\r\n"},
    {"CrThenLfIsOneEnd", "x\r\ny", true, "x\r\ny\r\n"},
    {"LfThenCrIsTwoEnds", "x\n\ry", true, "x\r\n\r\ny\r\n"},
    {"EmptyLinesCount", "\r\n\r\ncat\r\n\n", true, "\r\n\r\n\r\n"},
    {"EmptyFileHasNoLines", "", true, ""},
    {"OnlyLastEndGivesNoExtraLine", "x\r\n", true, "x\r\n"},
    {"LineCopiedUnchanged", "  03  CAT\t\xE9  \r\n", false, "  03  CAT\t\xE9  \r\n"},
};

class LineEndsInFiles : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineEndsInFiles, SelectedLinesAreWrittenWithCrLf) {
    const auto& c = GetParam();
    std::string out;
    QueryMatcher(MakeQuery({"cat", "", "", ""}, {N, N, N}, {c.negated, false, false, false}))
        .AppendSelectedLines(c.bytes, out);
    EXPECT_EQ(out, c.selected);
}

INSTANTIATE_TEST_SUITE_P(Files, LineEndsInFiles, ::testing::ValuesIn(kLineEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SaveNameCase {
    const char* name;
    std::string typed;
    bool accepted;
};
void PrintTo(const SaveNameCase& c, std::ostream* os) { *os << c.name; }

const SaveNameCase kSaveNameCases[] = {
    {"FiveCharacters", "A.TXT", true},  {"NameWithoutTxt", "RESULTS", true}, {"DotTxtAlone", ".TXT", false},
    {"LowerDotTxtAlone", ".txt", false}, {"FourCharacters", "X.TX", false},  {"Empty", "", false},
};

class SaveName : public ::testing::TestWithParam<SaveNameCase> {};

TEST_P(SaveName, MoreThanFourCharactersAreAccepted) {
    EXPECT_EQ(SaveNameAccepted(GetParam().typed), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Names, SaveName, ::testing::ValuesIn(kSaveNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Failures ----

TEST_F(SearchOnDisk, UnreadableFileStopsTheRunAndTheResultsFileKeepsWhatItHeld) {
    const fs::path results = folder.Write("OV10-SRC.TXT", "first run\r\n");
    fs::create_directory(folder / "REC9702.TXT");  // a folder where a file is expected cannot be read
    std::string manyMatches;  // more than the results file keeps back before writing
    for (int i = 0; i < 60000; ++i) manyMatches += "cat " + std::to_string(i) + std::string(40, '.') + "\r\n";
    const std::vector<fs::path> files = {folder.Write("REC9701.TXT", manyMatches), folder / "REC9702.TXT",
                                         folder.Write("REC9703.TXT", "cat\r\n")};
    for (unsigned threads : {1u, 3u}) {
        const auto failure = SearchToFile(MakeQuery({"cat", "", "", ""}, {N, N, N}), files, results, {threads});
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->kind, SearchFailure::Kind::kSearchedFile);
        EXPECT_EQ(failure->error.file, (folder / "REC9702.TXT").string());
        EXPECT_EQ(failure->error.reason, "Is a directory");
        EXPECT_EQ(folder.Read(results), "first run\r\n");
        const std::string message = SearchFailureMessage(*failure);
        EXPECT_NE(message.find((folder / "REC9702.TXT").string() + ": Is a directory"), std::string::npos) << message;
    }
}

TEST_F(SearchOnDisk, MissingFileIsNamedWithItsReason) {
    StringSink sink;
    const auto failure = SearchFiles(MakeQuery({"cat", "", "", ""}, {N, N, N}), {folder / "GONE.TXT"}, sink);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->error.Message(), (folder / "GONE.TXT").string() + ": No such file or directory");
    EXPECT_EQ(sink.bytes(), "");
}

TEST_F(SearchOnDisk, ResultsFileThatCannotBeOpenedIsNamed) {
    fs::create_directory(folder / "OV10-SRC.TXT");
    const auto failure = SearchToFile(MakeQuery({"cat", "", "", ""}, {N, N, N}), {folder.Write("a.txt", "cat\r\n")},
                                      folder / "OV10-SRC.TXT");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind, SearchFailure::Kind::kResultsFile);
    EXPECT_EQ(failure->error.file, (folder / "OV10-SRC.TXT").string());
    EXPECT_EQ(failure->error.reason, "Is a directory");
    EXPECT_NE(SearchFailureMessage(*failure).find("results file"), std::string::npos);
}

class FailingSink : public ResultsSink {
public:
    std::optional<FileError> Write(std::string_view) override {
        return FileError{"OUT.TXT", "No space left on device"};
    }
};

TEST_F(SearchOnDisk, FailedWriteStopsTheRunAsAResultsFileFailure) {
    FailingSink sink;
    const auto failure = SearchFiles(MakeQuery({"cat", "", "", ""}, {N, N, N}),
                                     {folder.Write("a.txt", "cat\r\n"), folder.Write("b.txt", "cat\r\n")}, sink, {2});
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind, SearchFailure::Kind::kResultsFile);
    EXPECT_EQ(failure->error.Message(), "OUT.TXT: No space left on device");
}

// ---- Many files, in parallel, against a plain reference ----

bool ReferenceContains(const std::string& line, const std::string& text) {
    return Cp1252Upper(line).find(Cp1252Upper(text)) != std::string::npos;
}

// The query as read aloud: terms up to the first none connector, AND groups
// of OR'ed term tests.
bool ReferenceSelects(const Query& q, const std::string& line) {
    int read = kQueryTerms;
    for (int c = 0; c < kQueryConnectors; ++c)
        if (q.connectors[c] == N) {
            read = c + 1;
            if (c > 0 && !q.terms[c + 1].text.empty()) return false;
            break;
        }
    auto test = [&](int k) { return ReferenceContains(line, q.terms[k].text) != q.terms[k].negated; };
    bool all = true;
    bool group = test(0);
    for (int k = 1; k < read; ++k) {
        if (q.connectors[k - 1] == A) {
            all = all && group;
            group = test(k);
        } else {
            group = group || test(k);
        }
    }
    return all && group;
}

std::vector<std::string> ReferenceLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            lines.push_back(current);
            current.clear();
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            current += bytes[i];
        }
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

std::string ReferenceResults(const Query& query, const std::vector<fs::path>& files) {
    std::string out;
    for (const auto& file : files) {
        out += "Search Query in File: " + file.filename().string() + "\r\nSearched For:\r\n" + RenderQuery(query) +
               "\r\n" + std::string(47, '-') + "\r\n";
        for (const auto& line : ReferenceLines(ReadWholeFile(file).value()))
            if (ReferenceSelects(query, line)) out += line + "\r\n";
    }
    return out;
}

TEST_F(SearchOnDisk, ParallelRunAgreesWithPlainReferenceOverManyFiles) {
    std::mt19937 random(97);
    const std::vector<std::string> words = {"cr", "CR", "sd40", "SD40-2", "Trenton", "TRENTON", "caf\xE9",
                                            "CAF\xC9", " ", "  ", "amtk", "6512", "x", ""};
    const std::vector<std::string> ends = {"\r\n", "\r", "\n"};
    std::vector<fs::path> files;
    for (int f = 0; f < 300; ++f) {
        std::string bytes;
        const int lines = static_cast<int>(random() % 60);
        for (int l = 0; l < lines; ++l) {
            const int count = static_cast<int>(random() % 6);
            for (int w = 0; w < count; ++w) bytes += words[random() % words.size()] + (random() % 3 ? " " : "");
            bytes += ends[random() % ends.size()];
        }
        if (random() % 4 == 0) bytes += "tail cr without end";
        files.push_back(folder.Write("R" + std::to_string(f) + ".TXT", bytes));
    }
    const std::vector<std::string> texts = {"cr", "sd40", "trenton", "caf\xC9", "  ", "cr 6512", "amtk", "", "zzz"};
    const Connector connectors[] = {A, O, N};
    for (int round = 0; round < 40; ++round) {
        Query query;
        for (auto& term : query.terms) term = {texts[random() % texts.size()], random() % 3 == 0};
        for (auto& c : query.connectors) c = connectors[random() % 3];
        const std::string expected = ReferenceResults(query, files);
        for (unsigned threads : {1u, 4u, 8u}) {
            StringSink sink;
            ASSERT_EQ(SearchFiles(query, files, sink, {threads}), std::nullopt);
            ASSERT_EQ(sink.bytes(), expected) << "round " << round << ", " << threads << " threads, query "
                                               << RenderQuery(query);
        }
    }
}


// Large files are cut into ranges searched on several threads, and read in
// blocks with the partial last line carried over; with ranges and reads of a
// few bytes every cut falls inside a line, between a CR and its LF, on a
// blank line or inside a line longer than several ranges, and the sections
// must still be those of the whole file read at once.
TEST_F(SearchOnDisk, FilesCutIntoRangesGiveTheSameSectionsAsWholeFiles) {
    std::mt19937 random(2024);
    const std::vector<std::string> words = {"cr", "CR 6512", "sd40", "x", "", " ", "trenton"};
    const std::vector<std::string> ends = {"\r\n", "\r", "\n", "\r\r", "\n\n", "\r\n\r\n", "\n\r"};
    std::vector<fs::path> files;
    for (int f = 0; f < 6; ++f) {
        std::string bytes;
        const int lines = 50 + static_cast<int>(random() % 400);
        for (int l = 0; l < lines; ++l) {
            if (random() % 40 == 0) bytes += std::string(200 + random() % 300, 'c') + "r";  // spans many ranges
            const int count = static_cast<int>(random() % 5);
            for (int w = 0; w < count; ++w) bytes += words[random() % words.size()] + " ";
            bytes += ends[random() % ends.size()];
        }
        if (f % 2 == 1) bytes += "cr tail without end";
        if (f == 4) bytes += "\r";  // a CR as the very last byte
        files.push_back(folder.Write("BIG" + std::to_string(f) + ".TXT", bytes));
    }
    files.push_back(folder.Write("EMPTY.TXT", ""));
    files.push_back(folder.Write("ONE.TXT", "cr"));

    struct Case {
        std::size_t rangeBytes;
        std::size_t readBytes;
        unsigned threads;
    };
    const Case cases[] = {{1, 1, 3}, {2, 3, 5}, {3, 7, 8}, {7, 2, 4}, {64, 5, 8},
                          {100, 64, 2}, {1000, 16, 6}, {4096, 4096, 8}, {0, 1, 1}, {0, 3, 1}};
    const std::vector<std::string> texts = {"cr", "sd40", "", "c", "zzz"};
    for (int round = 0; round < 6; ++round) {
        Query query;
        query.terms[0] = {texts[random() % texts.size()], round % 3 == 2};
        query.terms[1] = {texts[random() % texts.size()], false};
        query.connectors[0] = round % 2 ? A : O;
        if (query.terms[0].text.empty() && !query.terms[0].negated) query.terms[0].text = "cr";
        const std::string expected = ReferenceResults(query, files);
        for (const Case& c : cases) {
            StringSink sink;
            SearchOptions options;
            options.threads = c.threads;
            options.rangeBytes = c.rangeBytes;
            options.readBytes = c.readBytes;
            ASSERT_EQ(SearchFiles(query, files, sink, options), std::nullopt);
            ASSERT_EQ(sink.bytes(), expected) << "ranges of " << c.rangeBytes << " bytes, reads of " << c.readBytes
                                               << ", " << c.threads << " threads, query " << RenderQuery(query);
        }
    }
}

// Outputs as large as the ranges are handed to the writer whole and their
// buffers go back to the threads, again and again: the buffers must keep
// the size of what they hold (a buffer that grew with each round ran out of
// memory), and every section must come out as the whole file's.
TEST_F(SearchOnDisk, LargeOutputsOfManyRangesComeOutWhole) {
    std::string bytes;
    for (int l = 0; bytes.size() < (48u << 20); ++l)
        bytes += "12/30/97 Selkirk line " + std::to_string(l) + std::string(static_cast<std::size_t>(l % 97), 'x') + "\r\n";
    const std::vector<fs::path> files = {folder.Write("BIG.TXT", bytes), folder.Write("NEXT.TXT", bytes.substr(0, 1 << 20))};
    Query query;
    query.terms[0] = {"selkirk", false};
    const std::string expected = ReferenceResults(query, files);
    for (const unsigned threads : {2u, 4u}) {
        StringSink sink;
        SearchOptions options;
        options.threads = threads;
        options.rangeBytes = 70 << 10;
        ASSERT_EQ(SearchFiles(query, files, sink, options), std::nullopt);
        EXPECT_TRUE(sink.bytes() == expected) << threads << " threads";
    }
}

// Writes into a file and offers the threads of a run a mapping of it, as
// standard output into a file does.
class MappedFileSink : public ResultsSink {
public:
    explicit MappedFileSink(const fs::path& file)
        : fd_(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {}
    ~MappedFileSink() override {
        Finish();
        ::close(fd_);
    }
    std::optional<FileError> Write(std::string_view bytes) override {
        if (Finish() != 0) return FileError{"OUT.TXT", "cannot finish"};
        if (::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            return FileError{"OUT.TXT", "cannot write"};
        return std::nullopt;
    }
    std::optional<PlacedOutput> Placed() override {
        ++asked;
        if (!mapped_) mapped_ = MappedOutput::Open(fd_);
        if (!mapped_) return std::nullopt;
        return PlacedOutput{*mapped_, "OUT.TXT"};
    }
    int Finish() {
        if (!mapped_) return 0;
        const int err = mapped_->Finish();
        mapped_.reset();
        return err;
    }
    int asked = 0;

private:
    int fd_;
    std::unique_ptr<MappedOutput> mapped_;
};

// Large pieces laid down by the threads themselves, small ones by the
// writer, files cut into ranges among them; the results file must hold the
// same sections as the sink that takes everything through Write, and a run
// stopped by a file it cannot read must leave exactly the sections before it.
TEST_F(SearchOnDisk, PiecesLaidDownByTheThreadsGiveTheSameResultsFile) {
    // Only a results file held in memory is laid into by the threads.
    if (test::MemoryFolderBase().empty()) GTEST_SKIP() << "no tmpfs at /dev/shm";
    const test::TemporaryFolder memory(test::MemoryFolderBase());
    std::mt19937 random(1997);
    auto logbook = [&](std::size_t size) {
        std::string bytes;
        while (bytes.size() < size)
            bytes += (random() % 8 ? "03/27/97 Selkirk NY CR " : "03/27/97 Albany NY AMTK ") +
                     std::to_string(random() % 10000) + std::string(random() % 40, ' ') + "\r\n";
        return bytes;
    };
    std::vector<fs::path> files;
    for (std::size_t size : {std::size_t{3} << 20, std::size_t{100}, std::size_t{90} << 10, std::size_t{20} << 10,
                             std::size_t{5} << 20, std::size_t{0}, std::size_t{300} << 10})
        files.push_back(folder.Write("REC" + std::to_string(files.size()) + ".TXT", logbook(size)));
    const fs::path out = memory / "OUT.TXT";
    struct Case {
        const char* query;
        unsigned threads;
        std::size_t rangeBytes;
        int placedAsked;  // no piece of one in eight lines comes to 64 KB: all go through Write
    };
    for (const Case& c :
         {Case{"cr", 4, 0, 1}, Case{"", 8, 70 << 10, 1}, Case{"amtk", 3, 0, 0}, Case{"cr", 2, 1 << 20, 1}}) {
        Query query;
        query.terms[0] = {c.query[0] ? c.query : "amtk", c.query[0] == 0};
        SearchOptions options;
        options.threads = c.threads;
        options.rangeBytes = c.rangeBytes;
        {
            MappedFileSink sink(out);
            ASSERT_EQ(SearchFiles(query, files, sink, options), std::nullopt);
            EXPECT_EQ(sink.Finish(), 0);
            EXPECT_EQ(sink.asked, c.placedAsked) << RenderQuery(query);
        }
        const std::string expected = ReferenceResults(query, files);
        const std::string read = ReadWholeFile(out).value_or("<missing>");
        EXPECT_EQ(read.size(), expected.size()) << RenderQuery(query) << ", " << c.threads << " threads";
        EXPECT_TRUE(read == expected) << RenderQuery(query) << ", " << c.threads << " threads";
    }

    std::vector<fs::path> stopped = files;
    fs::create_directory(folder / "MARCH.TXT");
    stopped.insert(stopped.begin() + 5, folder / "MARCH.TXT");
    Query query;
    query.terms[0] = {"cr", false};
    {
        MappedFileSink sink(out);
        const auto failure = SearchFiles(query, stopped, sink, {4});
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->kind, SearchFailure::Kind::kSearchedFile);
        EXPECT_EQ(sink.Finish(), 0);
    }
    const std::string read = ReadWholeFile(out).value_or("<missing>");
    const std::string expected = ReferenceResults(query, {files.begin(), files.begin() + 5});
    EXPECT_EQ(read.size(), expected.size());
    EXPECT_TRUE(read == expected);
}

}  // namespace
}  // namespace orvanta
