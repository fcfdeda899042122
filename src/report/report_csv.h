#pragma once
// Report lines as CSV for a spreadsheet (see platform/csv.h for the CSV
// rules), one row per report line with its date in ISO form.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// A report document as CSV: the header row, then one row per report line
// (date in ISO form, place, time, train, sequence, marks, number, model,
// builder, build date, extras and photographs); other lines are left out
// and counted.
struct ReportCsv {
    std::string csv;  // UTF-8
    std::size_t rows = 0;
    std::size_t otherLines = 0;
};
ReportCsv ExportReportCsv(std::string_view documentBytes);

// "Exported 12 report lines to CSV." and, when there were any, "3 other
// lines were left out." after two blanks.
std::string ReportCsvMessage(const ReportCsv& exported);

}  // namespace orvanta
