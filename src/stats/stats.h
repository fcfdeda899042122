#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Logbook statistics: the sightings of a set of report files summed up by
// month, railroad, model, builder, place and year of build, the first
// sighting of every unit, and every sighting of one unit. Files are read in
// blocks and in parallel; no sighting is kept beyond what a table needs, and
// memory grows with the distinct units, places and trains, not with lines.
//
// A unit is its marks and number as the unit column holds them ("CR 6512").
// A train is one train symbol seen on one day at one place (municipality,
// state and region); lines without a train symbol are no train. "Sightings"
// in the tables are locomotive lines; train-symbol-only lines count as
// report lines and trains only.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "report/sighting.h"

namespace orvanta {

inline constexpr std::string_view kDefaultStatsPattern = "REC*.TXT";
// Other lines are all counted, and this many of the first kept to be listed.
inline constexpr std::size_t kOtherLinesKept = 1000;

struct Totals {
    std::size_t files = 0;
    std::int64_t lines = 0;  // every line of every file
    std::int64_t reportLines = 0;
    std::int64_t locomotiveSightings = 0;
    std::int64_t trainOnlyLines = 0;
    std::int64_t otherLines = 0;
    std::int64_t units = 0;   // distinct units
    std::int64_t trains = 0;  // distinct day, place and train symbol
    std::int64_t places = 0;  // distinct municipality, state and region
    std::optional<CivilDate> firstDate;
    std::optional<CivilDate> lastDate;
};

// One calendar month that has report lines. Months without any have no row:
// a logbook may pause for years, and a table of empty months says nothing.
struct MonthRow {
    int year = 0;
    int month = 0;
    std::int64_t reportLines = 0;
    std::int64_t sightings = 0;
    std::int64_t units = 0;     // distinct units seen that month
    std::int64_t newUnits = 0;  // units first seen that month
    std::int64_t trains = 0;
    bool operator==(const MonthRow&) const = default;
};

// One railroad (marks), model, builder, place or year of build.
struct CountRow {
    std::string key;  // Windows-1252, as the lines hold it; empty when the column was blank
    std::int64_t sightings = 0;
    std::int64_t units = 0;  // distinct units among them
    bool operator==(const CountRow&) const = default;
};

// A unit's first sighting: the oldest date; on the same day the earlier file
// in the list, then the earlier line.
struct FirstSighting {
    std::string unit;  // UnitName of its marks and number
    // The first sighting's line as its file holds it, in what store keeps
    // (shared by many firsts, so a hundred thousand units are not as many
    // blocks).
    std::string_view line;
    std::shared_ptr<const void> store;
    LineRef where;
    std::int64_t timesSeen = 0;
    CivilDate lastSeen;
    // The first sighting read from line (views into it). A sighting kept
    // whole is some 400 bytes, its line about a hundred.
    SightingView sighting() const;
};

struct Statistics {
    Totals totals;
    std::vector<MonthRow> byMonth;  // oldest first
    // Most sightings first, then by key. Places read "Selkirk, NY, Selkirk
    // Yard" (empty parts left out).
    std::vector<CountRow> byRailroad;
    std::vector<CountRow> byModel;
    std::vector<CountRow> byBuilder;
    std::vector<CountRow> byPlace;
    std::vector<CountRow> byBuildYear;  // oldest year first; key "" (no year) last
    std::vector<FirstSighting> firsts;  // oldest first
    // The first kOtherLinesKept other lines, in file order, then line order;
    // totals.otherLines counts them all.
    std::vector<LineRef> otherLines;
};

// The place key of a sighting, as byPlace shows it.
std::string PlaceName(std::string_view municipality, std::string_view state, std::string_view region);

// Files already in memory (Windows-1252 bytes, any of CR LF, CR or LF line
// ends); LineRef.file indexes this list.
Statistics Summarise(const std::vector<std::string_view>& fileBytes);

// A unit's sightings, oldest first (same day: file order, then line order).
struct HistoryEntry {
    Sighting sighting;
    LineRef where;
};
std::vector<HistoryEntry> UnitHistory(const std::vector<std::string_view>& fileBytes, const UnitKey& unit);

struct StatsOptions {
    unsigned threads = 0;  // files read at once; 0: one per processor
    // Checked between files; a set flag ends the run as cancelled.
    const std::atomic<bool>* cancel = nullptr;
    // Called on the calling thread, never from two at once, after each file.
    std::function<void(std::size_t filesDone, std::size_t files)> progress;
    // A larger file ends the run with an error naming it.
    std::size_t maxFileBytes = kDefaultMaxFileBytes;
};

// How a run over files ended. Neither cancelled nor error: the result is
// complete. Otherwise the result is empty: nothing half counted is shown.
struct RunEnd {
    bool cancelled = false;
    std::optional<FileError> error;  // the first file that could not be read
    bool Complete() const { return !cancelled && !error; }
};

template <class Result>
struct FileRun {
    Result result;
    RunEnd end;
};

FileRun<Statistics> SummariseFiles(const std::vector<fs::path>& files, const StatsOptions& options = {});
FileRun<std::vector<HistoryEntry>> UnitHistoryOfFiles(const std::vector<fs::path>& files, const UnitKey& unit,
                                                      const StatsOptions& options = {});

// "Cannot read <file>: <reason>" for a run that stopped at a file.
std::string RunEndMessage(const RunEnd& end);

}  // namespace orvanta
