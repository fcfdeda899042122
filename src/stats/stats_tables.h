#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics as tables: the same columns in the window's tabs, in the
// CSV it exports and in orvanta-cli. Cells are Windows-1252 texts; dates in
// ISO form; blank keys shown as kBlankKey.
#include <cstddef>
#include <span>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "stats/coverage.h"
#include "platform/csv.h"
#include "stats/stats.h"

namespace orvanta {

// A table as the statistics show it: cells are Windows-1252 texts, numeric
// columns hold decimal numbers (for sorting by value, not by text).
struct TextTable {
    std::vector<std::string> header;
    std::vector<bool> numeric;  // one per column
    std::vector<std::vector<std::string>> rows;
};

// Header row and rows, in UTF-8.
std::string TableCsv(const TextTable& table);
// The firsts as TableCsv(FirstsTable(firsts)) gives them, made a slice at a
// time on several threads (a long logbook has a hundred thousand) and handed
// to write in order as they are done, so the whole text is never held.
// False as soon as write returns false. threadsAtMost 0: one per processor.
bool WriteFirstsCsv(const std::vector<FirstSighting>& firsts, const std::function<bool(std::string_view)>& write,
                    unsigned threadsAtMost = 0);
std::string FirstsCsv(const std::vector<FirstSighting>& firsts);

inline constexpr std::string_view kBlankKey = "(blank)";

TextTable SummaryTable(const Statistics& stats);  // two columns: what, how many
TextTable MonthTable(const std::vector<MonthRow>& rows);
// keyTitle: "Railroad", "Model", "Builder", "Place" or "Year Built".
TextTable CountTable(std::string_view keyTitle, const std::vector<CountRow>& rows);
TextTable FirstsTable(std::span<const FirstSighting> firsts);
// The rows freed, a long table's on several threads.
void FreeRows(std::vector<std::vector<std::string>>& rows);
TextTable HistoryTable(const std::vector<HistoryEntry>& history, const std::vector<std::string>& fileNames);
TextTable CoverageTable(const std::vector<CoverageRow>& rows);

inline constexpr std::string_view kRailroadTitle = "Railroad";
inline constexpr std::string_view kModelTitle = "Model";
inline constexpr std::string_view kBuilderTitle = "Builder";
inline constexpr std::string_view kPlaceTitle = "Place";
inline constexpr std::string_view kYearBuiltTitle = "Year Built";

}  // namespace orvanta
