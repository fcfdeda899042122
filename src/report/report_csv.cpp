#include "report/report_csv.h"

#include "platform/csv.h"
#include "platform/line_scan.h"
#include "report/report_date.h"
#include "report/sighting.h"

namespace orvanta {
namespace {

std::vector<std::string> ReportCsvHeader() {
    return {"Date",  "Municipality", "State",   "Region",  "Time",       "Train", "Sequence",
            "Marks", "Number",       "Model",   "Builder", "Build Date", "Extras and Photographs"};
}

std::string Plural(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

ReportCsv ExportReportCsv(std::string_view documentBytes) {
    ReportCsv exported;
    exported.csv = CsvRow(ReportCsvHeader());
    ForEachLine(documentBytes, [&](std::string_view line, std::size_t) {
        SightingView s;
        if (!ReadSighting(line, s)) {
            ++exported.otherLines;
            return;
        }
        ++exported.rows;
        std::vector<std::string> fields;
        fields.push_back(IsoDate(s.date));
        for (std::string_view text : {s.municipality, s.state, s.region, s.time, s.trainSymbol, s.sequence, s.marks,
                                      s.number, s.model, s.builder, s.buildDate, s.rest})
            fields.push_back(Utf8FromCp1252(text));
        exported.csv += CsvRow(fields);
    });
    return exported;
}

std::string ReportCsvMessage(const ReportCsv& exported) {
    std::string message = "Exported " + Plural(exported.rows, "report line", "report lines") + " to CSV.";
    if (exported.otherLines > 0)
        message += "  " + Plural(exported.otherLines, "other line was", "other lines were") + " left out.";
    return message;
}

}  // namespace orvanta
