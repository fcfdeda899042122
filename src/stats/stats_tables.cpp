// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/stats_tables.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "platform/text_lines.h"
#include "platform/line_scan.h"
#include "platform/work_pool.h"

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

// each(row) for rows 0 ... count - 1: a long table's (a hundred thousand
// rows of nine texts) in slices on the pool's threads, as one thread takes
// about a tenth of a second to make them and more than half that to free them.
template <class Each>
void ForRowSlices(std::size_t count, const Each& each) {
    constexpr std::size_t kSliceRows = 4096;
    if (count < 2 * kSliceRows) {
        for (std::size_t i = 0; i < count; ++i) each(i);
        return;
    }
    SharedWorkPool().Run((count + kSliceRows - 1) / kSliceRows, [&](std::size_t slice) {
        for (std::size_t i = slice * kSliceRows; i < std::min(count, (slice + 1) * kSliceRows); ++i) each(i);
    });
}

}  // namespace

TextTable FirstsTable(std::span<const FirstSighting> firsts) {
    TextTable table = Table({"Unit", "First Seen", "Place", "Train", "Model", "Builder", "Build Date", "Times Seen",
                             "Last Seen"},
                            {false, false, false, false, false, false, false, true, false});
    table.rows.resize(firsts.size());
    ForRowSlices(table.rows.size(), [&](std::size_t i) { FirstsRow(firsts[i], table.rows[i]); });
    return table;
}

void FreeRows(std::vector<std::vector<std::string>>& rows) {
    ForRowSlices(rows.size(), [&](std::size_t i) { std::vector<std::string>().swap(rows[i]); });
    std::vector<std::vector<std::string>>().swap(rows);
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
    constexpr std::size_t kSliceRows = 1024;
    if (!write(CsvRow(FirstsTable({}).header))) return false;
    const std::size_t slices = (firsts.size() + kSliceRows - 1) / kSliceRows;
    const std::size_t processors = threadsAtMost > 0 ? threadsAtMost : std::max(1u, SharedWorkPool().threads());
    const std::size_t threads = std::min(slices, processors);
    auto make = [&](std::size_t slice, std::string& text) {
        // A row at a time: the whole table would be nine strings a unit.
        text.clear();
        std::vector<std::string> row;
        const std::size_t end = std::min(firsts.size(), (slice + 1) * kSliceRows);
        for (std::size_t i = slice * kSliceRows; i < end; ++i) {
            FirstsRow(firsts[i], row);
            AppendCp1252Row(row, text);
        }
    };
    if (threads <= 1) {
        std::string text;
        for (std::size_t slice = 0; slice < slices; ++slice) {
            make(slice, text);
            if (!write(text)) return false;
        }
        return true;
    }
    // The threads make slices while this one writes the finished ones in
    // order; at most two a thread are made and not yet written.
    const std::size_t window = 2 * threads;
    struct Slot {
        std::string text;
        bool ready = false;
    };
    std::vector<Slot> slots(window);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0;     // the next slice to make
    std::size_t written = 0;  // slices written
    bool stop = false;
    auto work = [&] {
        for (;;) {
            std::size_t slice = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || next == slices || next < written + window; });
                if (stop || next == slices) return;
                slice = next++;
            }
            Slot& slot = slots[slice % window];
            make(slice, slot.text);
            {
                std::lock_guard lock(mutex);
                slot.ready = true;
            }
            changed.notify_all();
        }
    };
    bool ok = true;
    SharedWorkPool().RunBeside(threads, [&](std::size_t) { work(); }, [&] {
        for (std::size_t slice = 0; slice < slices && ok; ++slice) {
            Slot& slot = slots[slice % window];
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return slot.ready; });
            }
            ok = write(slot.text);
            {
                std::lock_guard lock(mutex);
                slot.ready = false;
                ++written;
                stop = !ok;
            }
            changed.notify_all();
        }
    });
    return ok;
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
