// SPDX-License-Identifier: GPL-3.0-or-later
// orvanta-cli stats, csv and roster: the statistics window's tables, a
// document window's Export CSV and the roster editor's Export and Import CSV,
// on files named on the command line.
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "cli/cli.h"
#include "cli/cli_stdio.h"
#include "platform/atomic_stream.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "roster/roster_file.h"
#include "stats/coverage.h"
#include "roster/roster_csv.h"
#include "stats/stats.h"
#include "platform/csv.h"
#include "report/report_csv.h"
#include "stats/stats_tables.h"

namespace orvanta::cli {
namespace {

// The tables named here, the entries of kTableNames and the list in RunStats have to agree; a new
// table is added in all three places.
constexpr std::string_view kStatsHelp =
    "Usage: orvanta-cli stats [--crlf] [--table NAME]... [--unit UNIT] [--roster ROSTER] FILE...\n"
    "       orvanta-cli stats --csv --table NAME [--unit UNIT] [--roster ROSTER] FILE...\n"
    "       orvanta-cli stats --csv --out-dir DIR [--table NAME]... [--unit UNIT] [--roster ROSTER] FILE...\n"
    "Sum up the sightings in the report files FILE... ('-' for standard input) as\n"
    "the statistics window does, and print its tables: summary, month, railroad,\n"
    "model, builder, place, year (of build) and firsts (each unit's first\n"
    "sighting). Only lines with the shape of a report line count; the others are\n"
    "counted as other lines. Files are read in parallel; the order given decides\n"
    "only between sightings of the same day.\n"
    "\n"
    "Options:\n"
    "      --crlf           end the lines of the text with CR LF, not LF; the\n"
    "                       tables come one after another, an empty line between\n"
    "      --csv            print one table as CSV (UTF-8, a header row, CR LF)\n"
    "                       in place of aligned text: the one --table names\n"
    "      --out-dir=DIR    write each table as CSV to DIR/NAME.csv (DIR is made\n"
    "                       when missing, the files replaced whole); prints nothing\n"
    "      --table=NAME     print only this table; may be given more than once\n"
    "      --unit=UNIT      add the table history: every sighting of UNIT (such as\n"
    "                       'CR 6512'), oldest first\n"
    "      --roster=ROSTER  add the table coverage: for each line of the roster\n"
    "                       file ROSTER, how many of its numbers were seen, and\n"
    "                       which were not; a line without initials takes the\n"
    "                       name of the file as its marks\n"
    "      --max-file-size=SIZE\n"
    "                       stop with an error at a FILE larger than SIZE bytes\n"
    "                       (K, M, G for 1024, 1024^2, 1024^3 of them); 1G unless\n"
    "                       given\n"
    "      --               every argument after it is a FILE\n"
    "  -h, --help           display this help and exit\n"
    "\n"
    "Exit status: 0 when the tables were printed, 2 on a usage error or a file\n"
    "that could not be read.\n";

// RunCsv enforces the rule that OUT may not be a REPORT before it opens an input, and gives the
// count of lines left out only once the CSV has been delivered.
constexpr std::string_view kCsvHelp =
    "Usage: orvanta-cli csv [-o OUT] REPORT...\n"
    "Print the report lines of the report files REPORT... ('-' for standard input)\n"
    "as CSV, as Export CSV in a document window writes it: a header row, then one\n"
    "row per report line with its date (1997-03-27), municipality, state, region,\n"
    "time, train, sequence, marks, number, model, builder, build date, and extras\n"
    "and photographs. UTF-8, CR LF line ends. Lines that are no report lines are\n"
    "left out; how many is said on standard error.\n"
    "\n"
    "Options:\n"
    "  -o, --output=OUT   write the CSV to OUT (replaced whole) instead; '-o -'\n"
    "                     is standard output; OUT may not be one of the REPORT files\n"
    "      --max-file-size=SIZE\n"
    "                     stop with an error at a REPORT larger than SIZE bytes\n"
    "                     (K, M, G for 1024, 1024^2, 1024^3 of them); 1G unless given\n"
    "      --             every argument after it is a REPORT\n"
    "  -h, --help         display this help and exit\n"
    "\n"
    "Exit status: 0 when the CSV was written, 2 on a usage error or a file that\n"
    "could not be read or written.\n";

// One text serves both actions, though RunRoster accepts -o for export alone.
constexpr std::string_view kRosterHelp =
    "Usage: orvanta-cli roster export [-o OUT] ROSTER\n"
    "       orvanta-cli roster import CSV ROSTER\n"
    "Export: print the roster file ROSTER as CSV, as the roster editor's Export CSV\n"
    "writes it: the header row Initials,From #,To #,Model,Built By,Built Date,Notes\n"
    "and one row per line up to the last line in use.\n"
    "Import: read the CSV file CSV into the roster file ROSTER, as the roster\n"
    "editor's Import CSV and Save do: row 2 becomes line 1 and so on, numbers\n"
    "must be whole numbers from -32768 to 32767, longer texts are cut to their\n"
    "field. Rows cut or left out are listed on standard error. A CSV file with a\n"
    "wrong header row or more than 200 rows is refused and ROSTER is left as it\n"
    "was; so is template.ros, which is never written. ROSTER is written whole\n"
    "through a temporary file, and created when missing.\n"
    "\n"
    "Options:\n"
    "  -o, --output=OUT   export: write the CSV to OUT (replaced whole) instead;\n"
    "                     '-o -' is standard output\n"
    "  -h, --help         display this help and exit\n"
    "\n"
    "Exit status: 0 when the CSV or the roster was written, 1 when the import\n"
    "was refused, 2 on a usage error or a file that could not be read or\n"
    "written.\n";

// The names --table accepts. RunStats picks tables by comparing these strings, so a name listed
// here but absent there would pass the check, print nothing and still end with kExitRan.
constexpr std::string_view kTableNames[] = {"summary", "month", "railroad", "model", "builder",
                                            "place",   "year",  "firsts",   "history", "coverage"};

// Reports a failed write itself, so a caller has only to turn false into kExitTrouble.
bool Print(std::string_view command, std::string_view bytes) {
    if (WriteAll(STDOUT_FILENO, bytes)) return true;
    ReportError(command, "cannot write standard output");
    return false;
}

// To OUT (whole, through a temporary file) when given, else to standard output.
int Deliver(std::string_view command, const std::optional<std::string_view>& out, std::string_view bytes) {
    // '-o -' takes the same way as no -o at all, so '-' is not used as a file name here.
    if (!out || IsStandardStream(*out)) return Print(command, bytes) ? kExitRan : kExitTrouble;
    if (auto error = WriteOutputFile(std::string(*out), bytes)) {
        ReportError(command, WriteFailureText(*error));
        return kExitTrouble;
    }
    return kExitRan;
}

// A table as aligned text under its title: numbers to the right, two blanks
// between columns, CR LF line ends as everything the program writes.
std::string TableText(std::string_view title, const TextTable& table) {
    // Widths are counted in bytes, which works because the cells are still Windows-1252, one byte
    // a character. Converting to UTF-8 first would count an accented letter as two and shift the
    // columns after it.
    std::vector<std::size_t> widths(table.header.size(), 0);
    auto measure = [&](const std::vector<std::string>& row) {
        // The header fixes the number of columns: cells beyond it are neither measured nor
        // printed, and a row may be shorter.
        for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
    };
    measure(table.header);
    for (const auto& row : table.rows) measure(row);
    std::string text(title);
    text += "\r\n";
    auto addRow = [&](const std::vector<std::string>& row) {
        std::string line;
        for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
            if (c > 0) line += "  ";
            // The subtraction cannot wrap below zero, because measure has already seen the header
            // and these same rows. Under the header 'Count' (5 wide) the cell '12' gets three
            // blanks: before it in a numeric column, after it in another.
            const std::string padding(widths[c] - row[c].size(), ' ');
            // table.numeric may be shorter than the header; a column it does not cover is set to
            // the left.
            const bool right = c < table.numeric.size() && table.numeric[c];
            line += right ? padding + row[c] : row[c] + padding;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // The blanks that padded the last columns are gone by now, so a row whose cells are all
        // empty leaves just a line end.
        text += line;
        text += "\r\n";
    };
    addRow(table.header);
    for (const auto& row : table.rows) addRow(row);
    // Conversion comes last, when the padding no longer depends on byte counts.
    return Utf8FromCp1252(text);
}

// What ParseStats hands to RunStats. The tables are views and not copies, so the argument strings
// behind them have to outlive this struct.
struct StatsArgs {
    // Also set by --out-dir, so code that tests for standard output has to look at outDir as well.
    bool csv = false;
    // Matters for aligned text only; RunStats does not look at it when csv is set.
    bool crlf = false;
    std::optional<std::string> outDir;
    std::vector<std::string_view> tables;
    std::optional<std::string> unit;
    std::optional<std::string> roster;
    std::size_t maxFileBytes = kDefaultMaxFileBytes;
    // First the names as typed; RunStats later puts the paths from InputFiles in their place, in
    // which form the files are read.
    std::vector<fs::path> files;
};

// The value of --max-file-size into bytes; the usage error when it is none.
std::optional<int> TakeMaxFileSize(std::string_view command, std::string_view value, std::size_t& bytes) {
    // By the help text's units, '4096' is 4096 bytes and '500M' is 500 * 1024 * 1024 = 524288000.
    const auto size = ReadByteSize(value);
    if (!size) return UsageError(command, "option '--max-file-size' takes a size such as 1G, 500M or 4096, not '" +
                                              std::string(value) + "'");
    // Written only for a valid size, so the caller's default stands until then.
    bytes = *size;
    return std::nullopt;
}

// Empty when the run may go on, otherwise the exit code to end with. Options are taken one by one
// during the walk; the rules that involve several of them are checked after it.
std::optional<int> ParseStats(const Args& args, StatsArgs& out) {
    constexpr std::string_view kCommand = "stats";
    const auto ended = WalkArguments(
        args, 0, kStatsHelp, [&](std::string_view file) { out.files.emplace_back(std::string(file)); },
        [&](std::string_view arg, std::size_t& at) -> std::optional<int> {
            // A flag has no value, so it steps over itself here; the options with a value leave
            // moving 'at' to OptionValue.
            if (arg == "--csv" || arg == "--crlf") {
                (arg == "--csv" ? out.csv : out.crlf) = true;
                ++at;
                return std::nullopt;
            }
            // Separates two reasons for getting no value: still false means the argument is some
            // other option, true means it is this one with its value missing. That is why each
            // test for a value is followed by a test of matched before the next option is tried.
            bool matched = false;
            if (auto value = OptionValue(args, at, "", "--out-dir", matched)) {
                if (value->empty()) return UsageError(kCommand, "the folder of --out-dir is empty");
                out.outDir = std::string(*value);
                // --out-dir implies CSV, so --csv may be left out beside it, and the rule of one
                // table per run does not apply.
                out.csv = true;
                return std::nullopt;
            }
            if (matched) return UsageError(kCommand, "option '--out-dir' requires a folder");
            if (auto value = OptionValue(args, at, "", "--table", matched)) {
                // Unknown names stop here, because RunStats only compares names and would pass
                // over a misspelt one in silence.
                if (std::find(std::begin(kTableNames), std::end(kTableNames), *value) == std::end(kTableNames))
                    return UsageError(kCommand, "unknown table '" + std::string(*value) + "'");
                // Repeats are kept, but do no harm: RunStats goes through its own list of tables,
                // so a table named twice is printed once.
                out.tables.push_back(*value);
            } else if (matched) {
                return UsageError(kCommand, "option '--table' requires a table name");
            } else if (auto value = OptionValue(args, at, "", "--unit", matched)) {
                // The unit is turned into the characters of the report files, as the search terms
                // are, so that it can be compared with what they hold.
                auto unit = ReportTextArgument(kCommand, "the unit", *value);
                if (!unit) return kExitTrouble;
                out.unit = std::move(*unit);
            } else if (matched) {
                return UsageError(kCommand, "option '--unit' requires a unit");
            } else if (auto value = OptionValue(args, at, "", "--roster", matched)) {
                // Only the name is kept; RunStats reads the roster once the whole command line has
                // been accepted.
                out.roster = std::string(*value);
            } else if (matched) {
                return UsageError(kCommand, "option '--roster' requires a roster file");
            } else if (auto value = OptionValue(args, at, "", "--max-file-size", matched)) {
                return TakeMaxFileSize(kCommand, *value, out.maxFileBytes);
            } else if (matched) {
                return UsageError(kCommand, "option '--max-file-size' requires a size");
            } else {
                return UnknownOption(kCommand, arg);
            }
            return std::nullopt;
        });
    // The checks below wait for the end of the walk because options may come in either order:
    // '--table history --unit X' and '--unit X --table history' are both accepted.
    if (ended) return ended;
    auto asked = [&](std::string_view name) {
        return std::find(out.tables.begin(), out.tables.end(), name) != out.tables.end();
    };
    // With this check and the next, RunStats can count on a unit key when it makes the history and
    // on a roster when it makes the coverage.
    if (asked("history") && !out.unit) return UsageError(kCommand, "the table history needs --unit");
    if (asked("coverage") && !out.roster) return UsageError(kCommand, "the table coverage needs --roster");
    // Standard output holds one CSV table, so that a spreadsheet or a
    // data frame reads it as it is.
    std::vector<std::string_view> distinct = out.tables;
    // std::unique drops equal neighbours only, hence the sort. Given month, year, month, the
    // sorted copy is month, month, year and two names remain, which --csv refuses without a
    // folder; month given twice leaves one and passes.
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // No --table at all is refused too: it stands for the whole set, which is more than one table.
    if (out.csv && !out.outDir && distinct.size() != 1)
        return UsageError(kCommand, "--csv prints one table: name it with --table, or write a file per table with "
                                    "--out-dir DIR");
    // Standard input is not a fallback; it has to be named as '-'.
    if (out.files.empty()) return UsageError(kCommand, "missing report file");
    return std::nullopt;
}

// A roster file that is really there: reading a missing one would give 200
// empty lines, as the editor opens a new file.
std::optional<RosterRead> ReadExistingRoster(std::string_view command, const fs::path& path) {
    // With an error code passed in, the file tests return false instead of throwing, so a path
    // that cannot be examined ends in the message below.
    std::error_code ec;
    // The test follows symbolic links, so a link to a roster file is accepted, while a folder or a
    // pipe is named as not a regular file.
    if (!fs::is_regular_file(path, ec)) {
        ReportError(command, "cannot read " + path.string() + ": " +
                                 (fs::exists(path, ec) ? "not a regular file" : "No such file or directory"));
        return std::nullopt;
    }
    FileError error;
    auto read = ReadRosterFile(path, &error);
    // The failure is reported here, so callers test the result and return kExitTrouble without a
    // message of their own.
    if (!read) ReportError(command, "cannot read " + error.Message());
    return read;
}

}  // namespace

// Cheap checks come first: the command line, the unit and the roster are settled before any report
// file is summed up. Tables are made after that, and text for standard output is held back until
// all of them have succeeded.
int RunStats(const Args& args) {
    constexpr std::string_view kCommand = "stats";
    StatsArgs parsed;
    if (auto stop = ParseStats(args, parsed)) return *stop;

    // Without --unit this key keeps its initial state; the history title is still built from it,
    // but that table is then not wanted.
    UnitKey unit;
    if (parsed.unit && !ReadUnitKey(*parsed.unit, unit)) return UsageError(kCommand, "the unit has no number");
    // Stays empty without --roster, which keeps the coverage table out of the default set below.
    std::optional<RosterRead> roster;
    if (parsed.roster) {
        roster = ReadExistingRoster(kCommand, *parsed.roster);
        if (!roster) return kExitTrouble;
    }
    auto inputs = InputFiles::Open(kCommand, std::move(parsed.files));
    if (!inputs) return kExitTrouble;
    // The new paths are used for two passes, the summing up here and the history table's own
    // reading, so they must stay readable until the tables are made.
    parsed.files = inputs->TakePaths();
    StatsOptions options;
    options.maxFileBytes = parsed.maxFileBytes;
    const auto run = SummariseFiles(parsed.files, options);
    // An incomplete run prints nothing, since tables over part of the files would look like full
    // results.
    if (!run.end.Complete()) {
        ReportError(kCommand, RunEndMessage(run.end));
        return kExitTrouble;
    }
    // A reference into run, which the table functions below capture in turn; run has to live until
    // the last table is made.
    const Statistics& stats = run.result;

    // Each table is made only when it is printed: the firsts of a long
    // logbook are many.
    struct Titled {
        // Serves both as the name --table is compared with and as the file name before .csv.
        std::string_view name;
        std::string title;
        // An empty result means the failure has already been reported, as the history does when
        // its own pass over the files ends early.
        std::function<std::optional<TextTable>()> make;
        // Where set, the CSV made without the table and handed on in parts
        // (the firsts: in slices on several threads).
        std::function<bool(const std::function<bool(std::string_view)>&)> writeCsv = {};
    };
    // One name for each path, in the same order, so that the history can tell its sources by their
    // position.
    std::vector<std::string> names;
    for (const fs::path& file : parsed.files) names.push_back(file.filename().string());
    const fs::path rosterPath(parsed.roster.value_or(""));
    const std::vector<Titled> tables = {
        {"summary", "Summary", [&] { return SummaryTable(stats); }},
        {"month", "By Month", [&] { return MonthTable(stats.byMonth); }},
        {"railroad", "By Railroad", [&] { return CountTable(kRailroadTitle, stats.byRailroad); }},
        {"model", "By Model", [&] { return CountTable(kModelTitle, stats.byModel); }},
        {"builder", "By Builder", [&] { return CountTable(kBuilderTitle, stats.byBuilder); }},
        {"place", "By Place", [&] { return CountTable(kPlaceTitle, stats.byPlace); }},
        {"year", "By Year Built", [&] { return CountTable(kYearBuiltTitle, stats.byBuildYear); }},
        {"firsts", "Firsts", [&] { return FirstsTable(stats.firsts); },
         [&](const std::function<bool(std::string_view)>& write) { return WriteFirstsCsv(stats.firsts, write); }},
        {"history", "Unit History: " + UnitName(unit.marks, unit.number),
         [&]() -> std::optional<TextTable> {
             // Sightings of one unit are not taken from stats but from a second pass over the
             // files, with the same options and so the same size limit.
             const auto history = UnitHistoryOfFiles(parsed.files, unit, options);
             if (!history.end.Complete()) {
                 ReportError(kCommand, RunEndMessage(history.end));
                 return std::nullopt;
             }
             return HistoryTable(history.result, names);
         }},
        {"coverage", "Roster Coverage: " + rosterPath.filename().string(),
         [&] {
             // A line without initials is of the railroad the roster is named after.
             const std::string marks = Cp1252Upper(rosterPath.stem().string());
             // For a roster file cn.ros the stem is 'cn' and the marks are 'CN'.
             return CoverageTable(RosterCoverage(roster->lines, stats.firsts, marks));
         }},
    };

    // The folder is made only after the reports were read, so a failed reading leaves no new
    // folder behind. Missing parents are made too, and a folder that already exists is no error.
    if (parsed.outDir) {
        std::error_code ec;
        fs::create_directories(*parsed.outDir, ec);
        if (ec) {
            ReportError(kCommand, "cannot make the folder " + *parsed.outDir + ": " + ec.message());
            return kExitTrouble;
        }
    }
    // Collects everything meant for standard output; if a later table fails, nothing has been
    // printed. Files under --out-dir are committed one at a time, so those finished before a
    // failure remain.
    std::string out;
    // Tables come out in the order of this list, whatever the order of the --table options.
    for (const Titled& table : tables) {
        // Without --table, --unit and --roster each add their table to the eight others, so --unit
        // alone gives nine. Once --table is used only the tables it names count: '--table month
        // --unit X' prints no history.
        const bool wanted = parsed.tables.empty()
                                ? (table.name != "history" || parsed.unit) && (table.name != "coverage" || roster)
                                : std::find(parsed.tables.begin(), parsed.tables.end(), table.name) !=
                                      parsed.tables.end();
        if (!wanted) continue;
        // True only for the firsts, and only for CSV output; as text they still go through make.
        const bool csvOnly = table.writeCsv && (parsed.outDir || parsed.csv);
        std::optional<TextTable> made;
        // The && skips make when the CSV is written directly. made is then empty, and the csv
        // function below may read it only because it tests the same csvOnly.
        if (!csvOnly && !(made = table.make())) return kExitTrouble;
        // The CSV to write(part), in parts where the table has them.
        auto csv = [&](const std::function<bool(std::string_view)>& write) {
            return csvOnly ? table.writeCsv(write) : write(TableCsv(*made));
        };
        if (parsed.outDir) {
            const fs::path file = fs::path(*parsed.outDir) / (std::string(table.name) + ".csv");
            AtomicFileStream stream(file);
            csv([&stream](std::string_view part) { return stream.write(part); });
            // Success is judged here, for the file as a whole, and not by the result of csv above.
            if (auto error = stream.commit()) {
                ReportError(kCommand, "cannot write " + error->Message());
                return kExitTrouble;
            }
            // Leaves out empty, so the final Print has no bytes to write.
            continue;
        }
        // Each text table ends with CR LF, so one more makes the empty line between two tables.
        // CSV on standard output is a single table and never gets it.
        if (!out.empty()) out += "\r\n";
        if (!parsed.csv) {
            out += TableText(table.title, *made);
            continue;
        }
        // The callback's result tells the writer whether to go on; adding to a string has no
        // failure to report, so it is always true.
        csv([&out](std::string_view part) {
            out += part;
            return true;
        });
    }
    // CSV keeps its CR LF whether or not --crlf was given; only aligned text is changed for the
    // terminal.
    if (!parsed.csv && !parsed.crlf) out = TerminalLineEnds(out);
    return Print(kCommand, out) ? kExitRan : kExitTrouble;
}

// Reads the reports one after another into a single CSV in memory and delivers it at the end, so a
// report that cannot be read leaves OUT untouched.
int RunCsv(const Args& args) {
    constexpr std::string_view kCommand = "csv";
    // Unset means the option was not given, which is allowed; set but empty, as from '--output=',
    // is refused below.
    std::optional<std::string_view> out;
    std::optional<std::string_view> maxSize;
    std::vector<std::string> files;
    const auto ended = WalkArguments(
        args, 0, kCsvHelp, [&](std::string_view file) { files.emplace_back(file); },
        [&](std::string_view, std::size_t& at) {
            // Each entry gives the short form, the long form, the words for a missing value and
            // where the value goes; the empty first string means there is no short form.
            return TakeValueOption(kCommand, args, at,
                                   {{"-o", "--output", "a file", &out}, {"", "--max-file-size", "a size", &maxSize}});
        });
    if (ended) return *ended;
    std::size_t maxFileBytes = kDefaultMaxFileBytes;
    if (maxSize) {
        if (auto stop = TakeMaxFileSize(kCommand, *maxSize, maxFileBytes)) return *stop;
    }
    if (files.empty()) return UsageError(kCommand, "missing report file");
    if (out && out->empty()) return UsageError(kCommand, "option '--output' requires a file");
    // Compares the names as typed, before InputFiles can put other paths in their place and well
    // before OUT is replaced.
    if (out && OutputIsAnInput(kCommand, *out, files)) return kExitTrouble;

    auto inputs = InputFiles::Open(kCommand, std::vector<fs::path>(files.begin(), files.end()));
    if (!inputs) return kExitTrouble;
    ReportCsv all;
    // Runs parallel to inputs->paths(), entry i of one belonging to entry i of the other. It is a
    // separate copy because the list handed to Open was given away.
    const std::vector<fs::path> given(files.begin(), files.end());
    for (std::size_t i = 0; i < inputs->paths().size(); ++i) {
        // The limit holds for each file by itself, not for their sum, and each is read whole.
        const auto bytes = ReadInput(kCommand, inputs->paths()[i].string(), maxFileBytes);
        if (!bytes) return kExitTrouble;
        // Lines left out are named by the file as it was given.
        AppendReportCsv(all, ExportReportCsv(*bytes, given[i].string()));
    }
    const int code = Deliver(kCommand, out, all.csv);
    // Lines left out are worth a note but are no failure: the exit code stays that of the
    // delivery, and a failed delivery gives only its own message.
    if (code == kExitRan && all.otherLines > 0) ReportError(kCommand, ReportCsvMessage(all));
    return code;
}

// Both actions share one walk over the arguments and part ways after it; the action word itself is
// checked only then.
int RunRoster(const Args& args) {
    constexpr std::string_view kCommand = "roster";
    if (!args.empty() && IsHelp(args.front())) return ShowHelp(kRosterHelp);
    if (args.empty()) return UsageError(kCommand, "missing export or import");
    const std::string_view action = args.front();
    std::optional<std::string_view> out;
    std::vector<std::string_view> names;
    // Starts at 1 to pass over the action word.
    const auto ended = WalkArguments(
        args, 1, kRosterHelp, [&](std::string_view name) { names.push_back(name); },
        [&](std::string_view arg, std::size_t& at) {
            // The optional is spelled out so that both returns of the lambda have the same type.
            // An unknown action also lands here, so 'roster foo -o x' complains of -o and not of
            // foo.
            if (action != "export") return std::optional<int>(UnknownOption(kCommand, arg));
            return TakeValueOption(kCommand, args, at, {{"-o", "--output", "a file", &out}});
        });
    if (ended) return *ended;
    if (out && out->empty()) return UsageError(kCommand, "option '--output' requires a file");

    if (action == "export") {
        if (names.size() != 1) return UsageError(kCommand, "export takes one roster file");
        // A missing roster is an error for export, whereas import creates the file.
        const auto roster = ReadExistingRoster(kCommand, std::string(names.front()));
        if (!roster) return kExitTrouble;
        return Deliver(kCommand, out, ExportRosterCsv(roster->lines));
    }
    if (action != "import") return UsageError(kCommand, "unknown action '" + std::string(action) + "'");
    if (names.size() != 2) return UsageError(kCommand, "import takes a CSV file and a roster file");
    const std::string csvFile(names[0]);
    const std::string rosterFile(names[1]);
    // Tested before the CSV file is read, and answered with the exit code for a refusal rather
    // than the one for trouble.
    if (IsTemplateRoster(rosterFile)) {
        ReportError(kCommand, kTemplateRefusalText);
        return kExitRefused;
    }
    const auto bytes = ReadInput(kCommand, csvFile);
    if (!bytes) return kExitTrouble;
    // The result tells two cases apart: a refusal means nothing may be written, while notes list
    // rows that were cut or left out of an import that still goes ahead.
    const RosterImport imported = ImportRosterCsv(*bytes);
    // Made before the branch because both the refusal and the notes print it; the text is
    // Windows-1252 and the terminal gets UTF-8.
    const std::string message = Utf8FromCp1252(RosterImportMessage(imported));
    if (imported.refusal) {
        ReportError(kCommand, message);
        // Returning ahead of WriteRosterFile is what leaves ROSTER as it was.
        return kExitRefused;
    }
    // The imported lines take the place of the old roster; they are not merged with it, and the
    // existing file is not read.
    if (auto failed = WriteRosterFile(rosterFile, imported.lines)) {
        ReportError(kCommand, WriteFailureText(*failed));
        return kExitTrouble;
    }
    // The notes come after the write, so they describe a roster that has been saved, and the exit
    // code still says success.
    if (!imported.notes.empty()) ReportError(kCommand, message);
    return kExitRan;
}

}  // namespace orvanta::cli
