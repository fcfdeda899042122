// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/stats_tables.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "platform/text_lines.h"
#include "platform/line_scan.h"
#include "platform/processors.h"

namespace orvanta {
namespace {

std::string Number(std::int64_t value) { return std::to_string(value); }

std::string KeyText(const std::string& key) { return key.empty() ? std::string(kBlankKey) : key; }

std::string MonthText(int year, int month) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d", year, month);
    return text;
}

std::string DateText(const std::optional<CivilDate>& date) { return date ? IsoDate(*date) : std::string(); }

std::string PercentText(double percent) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", percent);
    return text;
}

TextTable Table(std::vector<std::string> header, std::vector<bool> numeric) {
    TextTable table;
    table.header = std::move(header);
    table.numeric = std::move(numeric);
    return table;
}

}  // namespace

TextTable SummaryTable(const Statistics& stats) {
    const Totals& t = stats.totals;
    TextTable table = Table({"Total", "Value"}, {false, false});
    table.rows = {
        {"Files", Number(static_cast<std::int64_t>(t.files))},
        {"Lines", Number(t.lines)},
        {"Report lines", Number(t.reportLines)},
        {"Locomotive sightings", Number(t.locomotiveSightings)},
        {"Train-symbol-only lines", Number(t.trainOnlyLines)},
        {"Other lines", Number(t.otherLines)},
        {"Distinct units", Number(t.units)},
        {"Trains", Number(t.trains)},
        {"Places", Number(t.places)},
        {"First date", DateText(t.firstDate)},
        {"Last date", DateText(t.lastDate)},
    };
    return table;
}

TextTable MonthTable(const std::vector<MonthRow>& rows) {
    TextTable table = Table({"Month", "Report Lines", "Sightings", "Units", "New Units", "Trains"},
                            {false, true, true, true, true, true});
    for (const MonthRow& row : rows)
        table.rows.push_back({MonthText(row.year, row.month), Number(row.reportLines), Number(row.sightings),
                              Number(row.units), Number(row.newUnits), Number(row.trains)});
    return table;
}

TextTable CountTable(std::string_view keyTitle, const std::vector<CountRow>& rows) {
    TextTable table = Table({std::string(keyTitle), "Sightings", "Units"}, {false, true, true});
    for (const CountRow& row : rows) table.rows.push_back({KeyText(row.key), Number(row.sightings), Number(row.units)});
    return table;
}

namespace {

// Into row's strings, so a row made again and again reuses their room.
void FirstsRow(const FirstSighting& first, std::vector<std::string>& row) {
    const SightingView s = first.sighting();
    row.resize(9);
    row[0] = first.unit;
    row[1] = IsoDate(s.date);
    row[2] = PlaceName(s.municipality, s.state, s.region);
    row[3] = s.trainSymbol;
    row[4] = s.model;
    row[5] = s.builder;
    row[6] = s.buildDate;
    row[7] = Number(first.timesSeen);
    row[8] = IsoDate(first.lastSeen);
}

}  // namespace

TextTable FirstsTable(std::span<const FirstSighting> firsts) {
    TextTable table = Table({"Unit", "First Seen", "Place", "Train", "Model", "Builder", "Build Date", "Times Seen",
                             "Last Seen"},
                            {false, false, false, false, false, false, false, true, false});
    table.rows.resize(firsts.size());
    for (std::size_t i = 0; i < firsts.size(); ++i) FirstsRow(firsts[i], table.rows[i]);
    return table;
}

TextTable HistoryTable(const std::vector<HistoryEntry>& history, const std::vector<std::string>& fileNames) {
    TextTable table = Table({"Date", "Time", "Place", "Train", "Sequence", "Model", "Builder", "Build Date",
                             "Extras and Photographs", "File", "Line"},
                            {false, false, false, false, false, false, false, false, false, false, true});
    for (const HistoryEntry& entry : history) {
        const Sighting& s = entry.sighting;
        const std::string file = entry.where.file < fileNames.size() ? fileNames[entry.where.file] : std::string();
        table.rows.push_back({IsoDate(s.date), s.time, PlaceName(s.municipality, s.state, s.region), s.trainSymbol,
                              s.sequence, s.model, s.builder, s.buildDate, s.rest, file,
                              Number(static_cast<std::int64_t>(entry.where.line))});
    }
    return table;
}

TextTable CoverageTable(const std::vector<CoverageRow>& rows) {
    TextTable table = Table({"Line", "Railroad", "From #", "To #", "Model", "Numbers", "Seen", "Percent", "Unseen"},
                            {true, false, true, true, false, true, true, true, false});
    for (const CoverageRow& row : rows)
        table.rows.push_back({Number(row.rosterLine), row.marks, Number(row.line.from), Number(row.line.to),
                              std::string(TrimBlanks(row.line.model)), Number(row.numbers), Number(row.seen),
                              PercentText(row.percent), NumberRuns(row.unseen)});
    return table;
}

std::string TableCsv(const TextTable& table) {
    std::string csv = CsvRow(table.header);
    for (const auto& row : table.rows) AppendCp1252Row(row, csv);
    return csv;
}

bool WriteFirstsCsv(const std::vector<FirstSighting>& firsts, const std::function<bool(std::string_view)>& write,
                    unsigned threadsAtMost) {
    // A slice per thread, of at least a few thousand rows and at most so many
    // that a round of slices holds a few megabytes.
    constexpr std::size_t kFewestRows = 2048;
    constexpr std::size_t kMostRows = 4096;
    if (!write(CsvRow(FirstsTable({}).header))) return false;
    const std::size_t processors = threadsAtMost > 0 ? threadsAtMost : std::max(1u, UsableProcessors());
    const std::size_t rowsPerSlice =
        std::clamp<std::size_t>((firsts.size() + processors - 1) / processors, kFewestRows, kMostRows);
    const std::size_t slices = (firsts.size() + rowsPerSlice - 1) / rowsPerSlice;
    const std::size_t threads = std::clamp<std::size_t>(slices, 1, processors);
    std::vector<std::string> texts(threads);
    auto make = [&](std::size_t slice, std::string& text) {
        // A row at a time: the whole table would be nine strings a unit.
        text.clear();
        std::vector<std::string> row;
        const std::size_t end = std::min(firsts.size(), (slice + 1) * rowsPerSlice);
        for (std::size_t i = slice * rowsPerSlice; i < end; ++i) {
            FirstsRow(firsts[i], row);
            AppendCp1252Row(row, text);
        }
    };
    for (std::size_t first = 0; first < slices; first += threads) {
        const std::size_t count = std::min(threads, slices - first);
        if (count == 1) {
            make(first, texts[0]);
        } else {
            std::vector<std::jthread> running;
            for (std::size_t i = 0; i < count; ++i) running.emplace_back([&, i] { make(first + i, texts[i]); });
        }
        for (std::size_t i = 0; i < count; ++i)
            if (!write(texts[i])) return false;
    }
    return true;
}

std::string FirstsCsv(const std::vector<FirstSighting>& firsts) {
    std::string csv;
    WriteFirstsCsv(firsts, [&csv](std::string_view part) {
        csv += part;
        return true;
    });
    return csv;
}

}  // namespace orvanta
