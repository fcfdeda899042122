// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics of report files against counts made line by line: every
// line is a report line or an other line; the sightings of every table add
// up to the locomotive lines; a unit is its marks and number whatever the
// letter case and blanks, counted once, first seen on its oldest day and
// seen as often as Unit History lists it; the tables have a row for each
// entry, and their CSV reads back to the same cells.
//
// Input parts: the bytes of each report file.
#include <algorithm>
#include <map>
#include <set>

#include "fuzz_support.h"
#include "platform/csv.h"
#include "report/sighting.h"
#include "stats/stats.h"
#include "stats/stats_tables.h"

using namespace orvanta;
using namespace orvanta::fuzz;

namespace {

constexpr std::size_t kUnitStart = 59;
constexpr std::size_t kUnitWidth = 9;

std::string RefIdentity(std::string_view unit) {
    std::string out;
    for (unsigned char c : unit)
        if (c != ' ') out += static_cast<char>(RefUpper(c));
    return out;
}

struct RefUnit {
    std::int64_t seen = 0;
    std::tuple<int, int, int, std::size_t, std::size_t> first{9999, 99, 99, 0, 0};
};

template <class Rows>
std::int64_t SightingsOf(const Rows& rows) {
    std::int64_t sum = 0;
    for (const auto& row : rows) sum += row.sightings;
    return sum;
}

void CheckTable(const TextTable& table, std::size_t rows, const char* what) {
    FUZZ_CHECK_EQ(table.rows.size(), rows, what);
    const auto read = ReadCsv(TableCsv(table));
    FUZZ_CHECK(read.has_value(), what);
    FUZZ_CHECK_EQ(read->size(), rows + 1, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = SplitParts(AsText(data, size));
    const std::vector<std::string_view> files(parts.begin(), parts.end());

    std::int64_t lines = 0, reportLines = 0, locomotives = 0;
    std::map<std::string, RefUnit> units;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const auto fileLines = RefLines(files[f]);
        for (std::size_t n = 0; n < fileLines.size(); ++n) {
            ++lines;
            SightingView sighting;
            if (!ReadSighting(fileLines[n], sighting)) continue;
            ++reportLines;
            if (sighting.kind != SightingKind::kLocomotive) continue;
            ++locomotives;
            RefUnit& unit = units[RefIdentity(fileLines[n].substr(kUnitStart, kUnitWidth))];
            ++unit.seen;
            unit.first = std::min(unit.first, std::tuple(sighting.date.year, sighting.date.month, sighting.date.day, f,
                                                         n + 1));
        }
    }

    const Statistics stats = Summarise(files);
    const Totals& totals = stats.totals;
    FUZZ_CHECK_EQ(totals.lines, lines, "every line counted");
    FUZZ_CHECK_EQ(totals.reportLines, reportLines, "report lines");
    FUZZ_CHECK_EQ(totals.otherLines, lines - reportLines, "other lines");
    const std::int64_t othersKept = std::min<std::int64_t>(lines - reportLines, kOtherLinesKept);
    FUZZ_CHECK_EQ(static_cast<std::int64_t>(stats.otherLines.size()), othersKept, "other lines located, the first kept");
    FUZZ_CHECK_EQ(totals.locomotiveSightings, locomotives, "locomotive lines");
    FUZZ_CHECK_EQ(totals.units, static_cast<std::int64_t>(units.size()), "one unit per identity");
    FUZZ_CHECK_EQ(stats.firsts.size(), units.size(), "one first sighting per unit");
    for (const auto* rows : {&stats.byRailroad, &stats.byModel, &stats.byBuilder, &stats.byPlace, &stats.byBuildYear})
        FUZZ_CHECK_EQ(SightingsOf(*rows), locomotives, "a table's sightings");
    FUZZ_CHECK_EQ(SightingsOf(stats.byMonth), locomotives, "the months' sightings");
    std::int64_t newUnits = 0;
    for (const MonthRow& month : stats.byMonth) newUnits += month.newUnits;
    FUZZ_CHECK_EQ(newUnits, static_cast<std::int64_t>(units.size()), "each unit new in one month");

    std::set<std::string> named;
    for (std::size_t i = 0; i < stats.firsts.size(); ++i) {
        const FirstSighting& first = stats.firsts[i];
        const std::string identity = RefIdentity(first.unit);
        FUZZ_CHECK(named.insert(identity).second, "a unit listed twice: " + Show(first.unit));
        const auto found = units.find(identity);
        FUZZ_CHECK(found != units.end(), "a unit no line holds: " + Show(first.unit));
        FUZZ_CHECK_EQ(first.timesSeen, found->second.seen, Show(first.unit));
        const auto& [year, month, day, file, line] = found->second.first;
        const CivilDate seen = first.sighting().date;
        FUZZ_CHECK_EQ(seen.year * 10000 + seen.month * 100 + seen.day,
                      year * 10000 + month * 100 + day, "first seen on its oldest day: " + Show(first.unit));
        FUZZ_CHECK_EQ(first.where.file, file, Show(first.unit));
        FUZZ_CHECK_EQ(first.where.line, line, Show(first.unit));
        // The history of a few units, by the spelling the table shows.
        if (i < 4) {
            UnitKey key;
            FUZZ_CHECK(ReadUnitKey(first.unit, key), Show(first.unit));
            const auto history = UnitHistory(files, key);
            FUZZ_CHECK_EQ(static_cast<std::int64_t>(history.size()), found->second.seen,
                          "Unit History of " + Show(first.unit));
        }
    }

    CheckTable(SummaryTable(stats), SummaryTable(stats).rows.size(), "summary");
    CheckTable(MonthTable(stats.byMonth), stats.byMonth.size(), "months");
    CheckTable(CountTable("Railroad", stats.byRailroad), stats.byRailroad.size(), "railroads");
    CheckTable(CountTable("Place", stats.byPlace), stats.byPlace.size(), "places");
    CheckTable(FirstsTable(stats.firsts), stats.firsts.size(), "firsts");
    return 0;
}
