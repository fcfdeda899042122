// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <tuple>

#include "platform/line_blocks.h"
#include "platform/line_scan.h"
#include "stats/stats.h"
#include "stats/stats_tables.h"
#include "stats_fixture.h"
#include "temp_folder.h"

namespace orvanta {
namespace {

using test::LocoLine;
using test::TrainLine;
using test::Where;

const test::Unit kCr6512{"CR", "6512", "SD40-2", "EMD", "1977"};
const test::Unit kCr6520{"CR", "6520", "SD40-2", "EMD", "1977"};
const test::Unit kCr6530{"CR", "6530", "SD40-2", "EMD", "1978"};
const test::Unit kCr6501{"CR", "6501", "SD40-2", "EMD", ""};
const test::Unit kNs8114{"NS", "8114", "ES44AC", "GE", "2012"};

Where At(const char* date, const char* place, const char* time, const char* train) {
    if (std::string_view(place) == "Selkirk") return {date, "Selkirk", "NY", "Selkirk Yard", time, train};
    return {date, "Altoona", "PA", "Horseshoe Crv", time, train};
}

// Three files of a few months: December 1997, February 1998 (January has
// nothing) and a file listed last that holds the oldest sighting and one
// from 2000, with CR LF, LF and CR line ends.
std::vector<std::string> FixtureFiles() {
    return {
        test::FileOf({
            LocoLine(At("12/30/97", "Selkirk", "14:05", "TV200"), "01", kCr6512),
            LocoLine(At("12/30/97", "Selkirk", "14:05", "TV200"), "02", kCr6520),
            TrainLine(At("12/30/97", "Selkirk", "15:00", "42"), "Eastbound"),
            "Rain all afternoon, numbers hard to read.",
            "",
            LocoLine(At("12/31/97", "Altoona", "08:00", "21Q"), "01", kCr6512),
            LocoLine(At("12/31/97", "Altoona", "08:00", "21Q"), "02", kNs8114),
        }),
        test::FileOf({
            LocoLine(At("02/02/98", "Altoona", "09:00", "21Q"), "01", kNs8114),
            LocoLine(At("02/02/98", "Altoona", "09:00", "21Q"), "02", kCr6530),
            LocoLine(At("02/02/98", "Altoona", "10:00", ""), "  ", kCr6501),
        }, "\n"),
        test::FileOf({
            LocoLine(At("11/15/97", "Selkirk", "12:00", "TV200"), "01", kCr6520),
            LocoLine(At("01/10/00", "Selkirk", "12:00", "TV200"), "01", kCr6512),
        }, "\r"),
    };
}

std::vector<std::string_view> Views(const std::vector<std::string>& files) {
    return {files.begin(), files.end()};
}

class FewMonths : public ::testing::Test {
protected:
    FewMonths() : files_(FixtureFiles()), stats_(Summarise(Views(files_))) {}
    std::vector<std::string> files_;
    Statistics stats_;
};

TEST_F(FewMonths, TotalsCountLinesUnitsTrainsAndPlaces) {
    const Totals& t = stats_.totals;
    EXPECT_EQ(t.files, 3u);
    EXPECT_EQ(t.lines, 12);
    EXPECT_EQ(t.reportLines, 10);
    EXPECT_EQ(t.locomotiveSightings, 9);
    EXPECT_EQ(t.trainOnlyLines, 1);
    EXPECT_EQ(t.otherLines, 2);
    EXPECT_EQ(t.units, 5);
    // TV200 on three days, 42 once, 21Q on two days; the line without a train is none.
    EXPECT_EQ(t.trains, 6);
    EXPECT_EQ(t.places, 2);
    EXPECT_EQ(t.firstDate, (CivilDate{1997, 11, 15}));
    EXPECT_EQ(t.lastDate, (CivilDate{2000, 1, 10}));
    EXPECT_EQ(stats_.otherLines, (std::vector<LineRef>{{0, 4}, {0, 5}}));
}

TEST_F(FewMonths, MonthsWithReportLinesHaveARowOldestFirst) {
    //                                    lines sightings units new trains
    EXPECT_EQ(stats_.byMonth, (std::vector<MonthRow>{{1997, 11, 1, 1, 1, 1, 1},
                                                      {1997, 12, 5, 4, 3, 2, 3},
                                                      {1998, 2, 3, 3, 3, 2, 1},
                                                      {2000, 1, 1, 1, 1, 0, 1}}));
}

TEST_F(FewMonths, TablesCountSightingsAndDistinctUnits) {
    using Rows = std::vector<CountRow>;
    EXPECT_EQ(stats_.byRailroad, (Rows{{"CR", 7, 4}, {"NS", 2, 1}}));
    EXPECT_EQ(stats_.byModel, (Rows{{"SD40-2", 7, 4}, {"ES44AC", 2, 1}}));
    EXPECT_EQ(stats_.byBuilder, (Rows{{"EMD", 7, 4}, {"GE", 2, 1}}));
    EXPECT_EQ(stats_.byPlace, (Rows{{"Altoona, PA, Horseshoe Crv", 5, 4}, {"Selkirk, NY, Selkirk Yard", 4, 2}}));
    EXPECT_EQ(stats_.byBuildYear, (Rows{{"1977", 5, 2}, {"1978", 1, 1}, {"2012", 2, 1}, {"", 1, 1}}));
}

TEST_F(FewMonths, FirstsGoByDateNotByFileOrder) {
    struct Expected {
        const char* unit;
        CivilDate date;
        LineRef where;
        std::int64_t timesSeen;
        CivilDate lastSeen;
    };
    const std::vector<Expected> expected = {
        {"CR 6520", {1997, 11, 15}, {2, 1}, 2, {1997, 12, 30}},
        {"CR 6512", {1997, 12, 30}, {0, 1}, 3, {2000, 1, 10}},
        {"NS 8114", {1997, 12, 31}, {0, 7}, 2, {1998, 2, 2}},
        {"CR 6530", {1998, 2, 2}, {1, 2}, 1, {1998, 2, 2}},
        {"CR 6501", {1998, 2, 2}, {1, 3}, 1, {1998, 2, 2}},
    };
    ASSERT_EQ(stats_.firsts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].unit);
        const FirstSighting& first = stats_.firsts[i];
        EXPECT_EQ(first.unit, expected[i].unit);
        EXPECT_EQ(first.sighting().date, expected[i].date);
        EXPECT_EQ(first.where, expected[i].where);
        EXPECT_EQ(first.timesSeen, expected[i].timesSeen);
        EXPECT_EQ(first.lastSeen, expected[i].lastSeen);
    }
    EXPECT_EQ(stats_.firsts[0].sighting().municipality, "Selkirk");
    EXPECT_EQ(stats_.firsts[0].sighting().trainSymbol, "TV200");
}

TEST_F(FewMonths, UnitHistoryListsEverySightingOldestFirst) {
    UnitKey unit;
    ASSERT_TRUE(ReadUnitKey("cr 6512", unit));
    const auto history = UnitHistory(Views(files_), unit);
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].where, (LineRef{0, 1}));
    EXPECT_EQ(history[1].where, (LineRef{0, 6}));
    EXPECT_EQ(history[1].sighting.municipality, "Altoona");
    EXPECT_EQ(history[2].where, (LineRef{2, 2}));
    EXPECT_EQ(history[2].sighting.date, (CivilDate{2000, 1, 10}));

    ASSERT_TRUE(ReadUnitKey("CR 651", unit));
    EXPECT_TRUE(UnitHistory(Views(files_), unit).empty()) << "a number is matched whole";
}

TEST(Statistics, NoFilesGiveEmptyTables) {
    const Statistics stats = Summarise({});
    EXPECT_EQ(stats.totals.lines, 0);
    EXPECT_FALSE(stats.totals.firstDate);
    EXPECT_TRUE(stats.byMonth.empty());
    EXPECT_TRUE(stats.firsts.empty());
}

TEST(Statistics, UnitSpacedByHandCountsAsTheSameUnit) {
    std::string spaced = LocoLine(At("12/30/97", "Selkirk", "14:05", "TV200"), "02", kCr6512);
    spaced.replace(59, 9, "CR  6512 ");
    const std::vector<std::string> files = {
        test::FileOf({LocoLine(At("12/30/97", "Selkirk", "14:05", "TV200"), "01", kCr6512), spaced})};
    const Statistics stats = Summarise(Views(files));
    EXPECT_EQ(stats.totals.locomotiveSightings, 2);
    EXPECT_EQ(stats.totals.units, 1);
}

// Keys far apart and many units: too many for a bit map of keys by units,
// so the distinct units are counted by sorting instead.
TEST(Statistics, ManyUnitsUnderFarApartYearsAreCountedAlike) {
    std::vector<std::string> lines;
    for (char marks = 'A'; marks <= 'Z'; ++marks)
        for (int number = 0; number < 1200; ++number) {
            const test::Unit unit{std::string(1, marks) + "X", std::to_string(number), "SD40-2", "EMD",
                                  number % 2 == 0 ? "1000" : "9999"};
            const std::string line = LocoLine(At("03/27/97", "Selkirk", "14:05", ""), "  ", unit);
            lines.push_back(line);
            if (number % 3 == 0) lines.push_back(line);  // seen twice: still one unit
        }
    const std::vector<std::string> files = {test::FileOf(lines)};
    const Statistics stats = Summarise(Views(files));
    EXPECT_EQ(stats.totals.units, 26 * 1200);
    EXPECT_EQ(stats.byBuildYear, (std::vector<CountRow>{{"1000", 26 * (600 + 200), 26 * 600},
                                                        {"9999", 26 * (600 + 200), 26 * 600}}));
    EXPECT_EQ(stats.byModel, (std::vector<CountRow>{{"SD40-2", 26 * 1600, 26 * 1200}}));
    // So many firsts are written as CSV in slices made on several threads and
    // handed on in order; on two threads each slice's room is used again.
    const std::string whole = TableCsv(FirstsTable(stats.firsts));
    // (Compared whole, not printed: a mismatch is megabytes.)
    EXPECT_TRUE(FirstsCsv(stats.firsts) == whole);
    std::string inRounds;
    EXPECT_TRUE(WriteFirstsCsv(stats.firsts, [&](std::string_view part) {
        inRounds += part;
        return true;
    }, 2));
    EXPECT_TRUE(inRounds == whole);
    // A write that fails ends it there: nothing more is handed on.
    std::size_t parts = 0;
    EXPECT_FALSE(WriteFirstsCsv(stats.firsts, [&](std::string_view) { return ++parts < 3; }, 2));
    EXPECT_EQ(parts, 3u);
}

// Every table as one text, to compare whole runs.
std::string AllTables(const Statistics& stats) {
    std::string text = TableCsv(SummaryTable(stats)) + TableCsv(MonthTable(stats.byMonth)) +
                       TableCsv(CountTable(kRailroadTitle, stats.byRailroad)) +
                       TableCsv(CountTable(kModelTitle, stats.byModel)) +
                       TableCsv(CountTable(kBuilderTitle, stats.byBuilder)) +
                       TableCsv(CountTable(kPlaceTitle, stats.byPlace)) +
                       TableCsv(CountTable(kYearBuiltTitle, stats.byBuildYear)) + TableCsv(FirstsTable(stats.firsts));
    for (const LineRef& other : stats.otherLines)
        text += std::to_string(other.file) + ":" + std::to_string(other.line) + "\n";
    return text;
}

class StatsFilesOnDisk : public test::TemporaryFolderTest {
protected:
    // Many small files, so several threads share the work.
    std::vector<fs::path> ManyFiles(std::vector<std::string>& contents) {
        const auto fixture = FixtureFiles();
        std::vector<fs::path> paths;
        for (int copy = 0; copy < 12; ++copy)
            for (std::size_t i = 0; i < fixture.size(); ++i) {
                contents.push_back(fixture[(i + static_cast<std::size_t>(copy)) % fixture.size()]);
                const std::string name = "REC" + std::to_string(copy * 10 + static_cast<int>(i)) + ".TXT";
                paths.push_back(folder.Write(name, contents.back()));
            }
        return paths;
    }
};

TEST_F(StatsFilesOnDisk, ParallelRunGivesTheSameTablesAsOneThread) {
    std::vector<std::string> contents;
    const auto paths = ManyFiles(contents);
    const std::string expected = AllTables(Summarise(Views(contents)));
    for (unsigned threads : {1u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        std::size_t lastDone = 0;
        StatsOptions options;
        options.threads = threads;
        options.progress = [&](std::size_t done, std::size_t total) {
            EXPECT_GT(done, lastDone);
            EXPECT_EQ(total, paths.size());
            lastDone = done;
        };
        const auto run = SummariseFiles(paths, options);
        ASSERT_TRUE(run.end.Complete());
        EXPECT_EQ(AllTables(run.result), expected);
        EXPECT_EQ(lastDone, paths.size());
    }
}

// Files listed newest first: every unit's first sighting turns up again and
// again, each time with extras longer or shorter than the line kept before,
// and there are enough units that the kept lines are packed anew on the way
// (and enough lines that the end of the run is shared by threads). The same
// train at one place on one day, in every file and in its own block, is one
// train.
TEST_F(StatsFilesOnDisk, FirstsAndTrainsDoNotDependOnTheOrderOfTheFiles) {
    constexpr int kUnits = 6000;
    constexpr int kMonths = 12;
    std::vector<std::string> contents;  // oldest month first
    std::vector<std::string> oldest(kUnits);
    for (int month = 1; month <= kMonths; ++month) {
        std::vector<std::string> lines;
        for (int u = 0; u < kUnits; ++u) {
            const test::Unit unit{"CR", std::to_string(1000 + u), "SD40-2", "EMD", "1977"};
            char date[16];
            std::snprintf(date, sizeof date, "%02d/%02d/97", month, 1 + u % 28);
            const std::string paint(static_cast<std::size_t>((u * 7 + month * 13) % 41), 'x');
            lines.push_back(LocoLine(At(date, u / 28 % 2 ? "Selkirk" : "Altoona", "14:05", "TV200"), "01", unit, paint));
            if (month == 1) oldest[u] = lines.back();
        }
        // The same day's train once more, far from the others of its day.
        char date[16];
        std::snprintf(date, sizeof date, "%02d/01/97", month);
        lines.push_back(TrainLine(At(date, "Altoona", "14:05", "TV200")));
        contents.push_back(test::FileOf(lines));
    }
    std::vector<std::string> newestFirst(contents.rbegin(), contents.rend());
    const Statistics inOrder = Summarise(Views(contents));
    const Statistics reversed = Summarise(Views(newestFirst));
    ASSERT_EQ(reversed.firsts.size(), static_cast<std::size_t>(kUnits));
    for (const FirstSighting& first : reversed.firsts) {
        UnitKey key;
        ASSERT_TRUE(ReadUnitKey(first.unit, key));
        ASSERT_EQ(first.line, oldest[static_cast<std::size_t>(std::stoi(key.number) - 1000)]) << first.unit;
        EXPECT_EQ(first.where.file, kMonths - 1u) << first.unit;
    }
    EXPECT_TRUE(TableCsv(FirstsTable(reversed.firsts)) == TableCsv(FirstsTable(inOrder.firsts)));
    // Oldest first: by date, then file, then line.
    const auto key = [](const FirstSighting& first) {
        const CivilDate date = first.sighting().date;
        return std::tuple(date.year, date.month, date.day, first.where.file, first.where.line);
    };
    for (std::size_t i = 1; i < inOrder.firsts.size(); ++i)
        ASSERT_LT(key(inOrder.firsts[i - 1]), key(inOrder.firsts[i])) << i;
    // Each day of a month: the train at Altoona, and at Selkirk.
    EXPECT_EQ(reversed.totals.trains, kMonths * 28 * 2);
    ASSERT_GE(reversed.totals.lines, 1 << 16);
    EXPECT_EQ(MonthTable(reversed.byMonth).rows, MonthTable(inOrder.byMonth).rows);

    std::vector<fs::path> paths;
    for (std::size_t i = 0; i < newestFirst.size(); ++i)
        paths.push_back(folder.Write("REC" + std::to_string(i) + ".TXT", newestFirst[i]));
    StatsOptions options;
    options.threads = 4;
    const auto run = SummariseFiles(paths, options);
    ASSERT_TRUE(run.end.Complete());
    EXPECT_EQ(AllTables(run.result), AllTables(reversed));
}

// A hundred files of one day: two trains seen in every file and one of
// each file's own, so one month gathers more blocks than it keeps apart.
TEST(Statistics, TrainsOfOneMonthInManyFilesAreCountedOnce) {
    std::vector<std::string> files;
    for (int file = 0; file < 100; ++file)
        files.push_back(test::FileOf({
            LocoLine(At("03/27/97", "Selkirk", "14:05", "TV200"), "01", kCr6512),
            TrainLine(At("03/27/97", "Altoona", "15:00", "21Q")),
            TrainLine(At("03/27/97", "Altoona", "16:00", ("X" + std::to_string(file)).c_str())),
        }));
    const Statistics stats = Summarise(Views(files));
    EXPECT_EQ(stats.totals.trains, 102);
    ASSERT_EQ(stats.byMonth.size(), 1u);
    EXPECT_EQ(stats.byMonth[0].trains, 102);
}

TEST_F(StatsFilesOnDisk, UnitHistoryOfFilesMatchesTheInMemoryOne) {
    std::vector<std::string> contents;
    const auto paths = ManyFiles(contents);
    UnitKey unit{"CR", "6512"};
    StatsOptions options;
    options.threads = 4;
    const auto run = UnitHistoryOfFiles(paths, unit, options);
    ASSERT_TRUE(run.end.Complete());
    const auto expected = UnitHistory(Views(contents), unit);
    ASSERT_EQ(run.result.size(), expected.size());
    ASSERT_EQ(run.result.size(), 36u);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(run.result[i].where, expected[i].where);
}

TEST_F(StatsFilesOnDisk, UnreadableFileStopsTheRunAndNamesIt) {
    const auto fixture = FixtureFiles();
    const std::vector<fs::path> paths = {folder.Write("REC9712.TXT", fixture[0]), folder / "REC9801.TXT",
                                         folder.Write("REC9802.TXT", fixture[1])};
    const auto run = SummariseFiles(paths);
    ASSERT_TRUE(run.end.error);
    EXPECT_FALSE(run.end.cancelled);
    EXPECT_EQ(run.end.error->file, (folder / "REC9801.TXT").string());
    EXPECT_EQ(run.result.totals.lines, 0) << "nothing half counted";
    EXPECT_NE(RunEndMessage(run.end).find("REC9801.TXT"), std::string::npos);
}

TEST_F(StatsFilesOnDisk, CancelledRunShowsNothing) {
    // The second file is a pipe that gives its end only once the cancel has
    // been asked for, so the run cannot finish every file first.
    const auto fixture = FixtureFiles();
    const fs::path pipe = folder / "REC9801.TXT";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::vector<fs::path> paths = {folder.Write("REC9712.TXT", fixture[0]), pipe,
                                         folder.Write("REC9802.TXT", fixture[1])};
    std::atomic<bool> cancel{false};
    std::thread writer([&] {
        const int fd = ::open(pipe.c_str(), O_WRONLY);
        while (!cancel) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (fd >= 0) ::close(fd);
    });
    StatsOptions options;
    options.threads = 1;
    options.cancel = &cancel;
    options.progress = [&](std::size_t done, std::size_t) {
        if (done == 1) cancel = true;
    };
    const auto run = SummariseFiles(paths, options);
    // The run may have stopped before opening the pipe: let the writer go.
    const int release = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    writer.join();
    if (release >= 0) ::close(release);

    EXPECT_TRUE(run.end.cancelled);
    EXPECT_FALSE(run.end.error);
    EXPECT_EQ(run.result.totals.lines, 0);
    EXPECT_TRUE(run.result.firsts.empty());
}


// One unit however its marks and number are spelt: letter case and the
// blanks between them do not count, in every table, Unit History and a typed
// unit alike.
TEST(UnitIdentity, SpellingsOfOneUnitAreOneUnitEverywhere) {
    const std::string file = test::FileOf({
        LocoLine(At("03/27/97", "Selkirk", "14:05", "TV200"), "01", {"CR", "6512", "SD40-2", "EMD", "1977"}),
        LocoLine(At("03/28/97", "Selkirk", "09:00", "TV201"), "01", {"cr", "6512", "SD40-2", "EMD", "1977"}),
        LocoLine(At("03/29/97", "Altoona", "10:00", "21Q"), "01", {"CR6512", "", "SD40-2", "EMD", "1977"}),
        LocoLine(At("03/29/97", "Altoona", "10:00", "21Q"), "02", {"NS", "8114", "ES44AC", "GE", "2012"}),
    });
    const Statistics stats = Summarise({file});
    EXPECT_EQ(stats.totals.units, 2);
    ASSERT_EQ(stats.firsts.size(), 2u);
    EXPECT_EQ(stats.firsts[0].unit, "CR 6512");  // as its first sighting spells it
    EXPECT_EQ(stats.firsts[0].timesSeen, 3);
    EXPECT_EQ(stats.byRailroad, (std::vector<CountRow>{{"CR", 3, 1}, {"NS", 1, 1}}));
    EXPECT_EQ(stats.byModel[0], (CountRow{"SD40-2", 3, 1}));
    for (const char* typed : {"CR 6512", "cr6512", " Cr  6512 ", "CR6512"}) {
        UnitKey key;
        ASSERT_TRUE(ReadUnitKey(typed, key)) << typed;
        EXPECT_EQ(UnitHistory({file}, key).size(), 3u) << typed;
    }
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    for (const Case& c : {Case{"CR 6512", "cr6512", true}, Case{"CR 6512", "CR  6512 ", true},
                          Case{"\xC9T 1", "\xE9t1", true}, Case{"CR 6512", "CR 6521", false},
                          Case{"CR 6512", "CRR 6512", false}, Case{"6512a", "6512A", true}})
        EXPECT_EQ(UnitIdentity(c.a) == UnitIdentity(c.b), c.same) << c.a << " / " << c.b;
}

TEST(StatsFiles, AFileLargerThanTheLimitEndsTheRunNamingIt) {
    test::TemporaryFolder folder;
    const std::string line = LocoLine(At("03/27/97", "Selkirk", "14:05", "TV200"), "01", kCr6512) + "\r\n";
    const fs::path small = folder.Write("REC9703.TXT", line);
    const fs::path large = folder.Write("REC9704.TXT", line + line);
    StatsOptions options;
    options.maxFileBytes = line.size() + 1;
    const auto run = SummariseFiles({small, large}, options);
    EXPECT_FALSE(run.end.Complete());
    EXPECT_EQ(RunEndMessage(run.end),
              "Cannot read " + large.string() + ": larger than " + std::to_string(line.size() + 1) +
                  " bytes, the most one file may hold here");
    EXPECT_EQ(UnitHistoryOfFiles({large}, {"CR", "6512"}, options).end.error->reason, run.end.error->reason);
    // The windows' default: a gigabyte.
    EXPECT_EQ(StatsOptions{}.maxFileBytes, std::size_t{1} << 30);
    EXPECT_TRUE(SummariseFiles({small, large}).end.Complete());
}

}  // namespace
}  // namespace orvanta

namespace orvanta {
namespace {

// One file far larger than a read, of the fixture's lines over and over with
// a blank line now and then, written with each kind of line end.
TEST_F(StatsFilesOnDisk, LargeFileGivesTheSameTablesWhateverItsLineEnds) {
    std::vector<std::string> lines;
    for (const std::string& file : FixtureFiles())
        ForEachLine(file, [&](std::string_view line, std::size_t) { lines.emplace_back(line); });
    std::vector<std::string> big;
    std::vector<std::size_t> blanks;  // line numbers of the blank lines
    while (big.size() < 40000) {
        for (const std::string& line : lines) big.push_back(line);
        big.emplace_back();
        blanks.push_back(big.size());
    }
    const std::string crLf = test::FileOf(big, "\r\n");
    const Statistics expected = Summarise({crLf});
    ASSERT_GT(crLf.size(), 8 * kLineBlockRead);
    EXPECT_EQ(expected.totals.lines, static_cast<std::int64_t>(big.size()));
    // Every other line counted, the first thousand listed.
    EXPECT_GE(expected.totals.otherLines, static_cast<std::int64_t>(blanks.size()));
    ASSERT_EQ(expected.otherLines.size(), kOtherLinesKept);
    EXPECT_TRUE(std::is_sorted(expected.otherLines.begin(), expected.otherLines.end(),
                               [](const LineRef& a, const LineRef& b) { return a.line < b.line; }));
    EXPECT_LE(expected.otherLines.back().line, blanks[kOtherLinesKept - 1]);

    for (std::string_view end : {"\r\n", "\r", "\n"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        const fs::path file = folder.Write("RECBIG.TXT", test::FileOf(big, end));
        const auto run = SummariseFiles({file});
        ASSERT_TRUE(run.end.Complete());
        EXPECT_EQ(AllTables(run.result), AllTables(expected));
        EXPECT_EQ(run.result.totals.otherLines, expected.totals.otherLines);
        const auto history = UnitHistoryOfFiles({file}, {"CR", "6512"});
        ASSERT_TRUE(history.end.Complete());
        EXPECT_EQ(history.result.size(), UnitHistory({crLf}, {"CR", "6512"}).size());
    }
}

// Sixteen million lines ended by a CR alone: read in linear time this takes
// a fraction of a second; looking for an LF anew at every line would take
// hours, and the test would never end in time.
TEST(Statistics, CrOnlyLinesAreReadInLinearTime) {
    const std::string bytes(16u << 20, '\r');
    const Statistics stats = Summarise({bytes});
    EXPECT_EQ(stats.totals.lines, static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(stats.totals.otherLines, static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(stats.otherLines.size(), kOtherLinesKept);
    std::size_t lines = 0;
    ForEachLine(bytes, [&](std::string_view line, std::size_t number) {
        lines += line.empty() && number == lines + 1 ? 1 : 0;
    });
    EXPECT_EQ(lines, bytes.size());
}

}  // namespace
}  // namespace orvanta
