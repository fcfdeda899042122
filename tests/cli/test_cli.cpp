// SPDX-License-Identifier: GPL-3.0-or-later
// orvanta-cli through the real executable: exit codes, the bytes it writes
// compared with what the core makes of the same files, and the messages that
// name a file that could not be used. Also the bench's corpus generator.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "editor/html_export.h"
#include "report/os_list.h"
#include "platform/files.h"
#include "search/replace_run.h"
#include "search/search_run.h"
#include "roster/roster_csv.h"
#include "report/report_csv.h"
#include "stats/stats_tables.h"

#include "query_fixture.h"
#include "temp_folder.h"

namespace orvanta {
namespace {

using Strings = std::vector<std::string>;

struct Ran {
    int exit = -1;
    std::string out;
    std::string err;
};

// Runs program with args in folder, standard output and error caught in files.
Ran RunProgram(const std::string& program, const Strings& args, const fs::path& folder) {
    const fs::path outFile = folder / ".stdout";
    const fs::path errFile = folder / ".stderr";
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Ran ran;
    ran.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ran.out = ReadWholeFile(outFile).value_or("<no output file>");
    ran.err = ReadWholeFile(errFile).value_or("<no error file>");
    fs::remove(outFile);
    fs::remove(errFile);
    return ran;
}

// A folder of its own with a folder "march" in it, where the program runs.
class Cli : public test::TemporaryFolderTest {
protected:
    void SetUp() override { fs::create_directories(folder / "march"); }
    Ran Run(const Strings& args) const { return RunProgram(ORVANTA_CLI, args, folder.path()); }
};

const std::string kMarch =
    "03/27/97 Selkirk    NY Selkirk Yard  14:05 TV200        01 CR 6512   SD40-2  EMD    1977         (PC) 2 slides\r\n"
    "03/27/97 Selkirk    NY Selkirk Yard  14:05 TV200        02 CR 6520   SD40-2  EMD    1977         \r\n"
    "03/27/97 Selkirk    NY Selkirk Yard  15:10 ML401        --  Eastbound \r\n"
    "03/28/97 Albany     NY Kenwood Jct   09:12 448          01 AMTK 48   P42DC   GE     1996         \r\n"
    "03/28/97 albany     NY Kenwood Jct   11:40 SEAL-1       01 cr 2001   GP38-2  EMD    1972          slides\r\n";
const std::string kApril =
    "04/02/97 Harrisburg PA Enola Yard    07:45 TV9          01 CR 6001   C40-8W  GE     1990         \n"
    "04/02/97 Harrisburg PA Enola Yard    07:45 TV9          02 NS 8800   SD70M   EMD    1995         \n"
    "04/03/97 Altoona    PA Horseshoe Cv  10:02              --   ";
// April with every lone LF made CR LF, as the window reads it.
const std::string kAprilCrLf = [] {
    std::string text = kApril;
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.insert(at, "\r");
    return text;
}();

std::map<std::string, std::string> TreeBytes(const fs::path& root);

// Text printed for the terminal: LF line ends.
std::string WithLf(std::string text) {
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.erase(at, 1);
    return text;
}

std::string CoreSections(const Query& query, const std::vector<fs::path>& files) {
    StringSink sink;
    EXPECT_EQ(SearchFiles(query, files, sink, SearchOptions{1}), std::nullopt);
    return sink.bytes();
}

std::string FormMessage() {
    std::string text = BadQueryMessage();
    for (char& c : text)
        if (c == '\r') c = '\n';
    return text + "\n";
}

// ---- search

struct QueryCase {
    const char* name;
    Strings query;  // the arguments before the files
    Query expected;
};
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }

const QueryCase kQueryCases[] = {
    {"OneTermIgnoresCase", {"cr "}, MakeQuery({"cr ", "", "", ""}, {N, N, N})},
    {"NotSelectsLinesWithout", {"--not", "selkirk"}, MakeQuery({"selkirk", "", "", ""}, {N, N, N}, {true})},
    {"AndWithNot", {"cr ", "--and", "--not", "sd40"}, MakeQuery({"cr ", "sd40", "", ""}, {A, N, N}, {false, true})},
    {"OrBindsTighterThanAnd",
     {"ny", "--and", "tv200", "--or", "ml401", "--and", "selkirk"},
     MakeQuery({"ny", "tv200", "ml401", "selkirk"}, {A, O, A})},
    {"FourTermsAllOr", {"448", "--or", "tv9", "--or", "horseshoe", "--or", "ml401"},
     MakeQuery({"448", "tv9", "horseshoe", "ml401"}, {O, O, O})},
    {"BlanksAroundATermCount", {" 01 "}, MakeQuery({" 01 ", "", "", ""}, {N, N, N})},
    {"TermAfterConnectorMayLookLikeAnOption", {"selkirk", "--and", "--or"},
     MakeQuery({"selkirk", "--or", "", ""}, {A, N, N})},
    {"TermAfterNotMayBeNot", {"--not", "--not"}, MakeQuery({"--not", "", "", ""}, {N, N, N}, {true})},
};

class SearchQuery : public Cli, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(SearchQuery, PrintsTheSectionsTheCoreWritesInTheOrderGiven) {
    const auto& c = GetParam();
    const fs::path april = folder.Write("march/REC9704.TXT", kApril);
    const fs::path march = folder.Write("REC9703.TXT", kMarch);
    Strings args = {"search"};
    args.insert(args.end(), c.query.begin(), c.query.end());
    args.insert(args.end(), {"march/REC9704.TXT", march.string()});
    const Ran ran = Run(args);
    EXPECT_EQ(ran.exit, 0);
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.out, CoreSections(c.expected, {april, march}));
    // Each section is headed by the name alone, whatever folder it is in.
    EXPECT_EQ(ran.out.rfind("Search Query in File: REC9704.TXT\r\n", 0), 0u);
    EXPECT_NE(ran.out.find("\r\nSearch Query in File: REC9703.TXT\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Queries, SearchQuery, ::testing::ValuesIn(kQueryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cli, SearchWithOutputAppendsToTheResultsFileAndPrintsNothing) {
    const fs::path march = folder.Write("REC9703.TXT", kMarch);
    folder.Write("FOUND.TXT", "earlier\r\n");
    for (const Strings& args : {Strings{"search", "amtk", "-o", "FOUND.TXT", "REC9703.TXT"},
                                Strings{"search", "amtk", "REC9703.TXT", "--output=FOUND.TXT"}}) {
        const Ran ran = Run(args);
        EXPECT_EQ(ran.exit, 0);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.err, "");
    }
    const std::string section = CoreSections(MakeQuery({"amtk", "", "", ""}, {N, N, N}), {march});
    EXPECT_EQ(folder.Read("FOUND.TXT"), "earlier\r\n" + section + section);
    EXPECT_NE(section.find("AMTK 48"), std::string::npos);
}

TEST_F(Cli, SearchOfManyFilesKeepsTheirOrder) {
    // Enough files for the searches to run side by side.
    std::vector<fs::path> files;
    Strings args = {"search", "--not", "selkirk", "--or", "cr "};
    for (int k = 0; k < 60; ++k) {
        const std::string name = "REC" + std::to_string(7000 + k) + ".TXT";
        std::string bytes;
        for (int line = 0; line <= k; ++line) bytes += (k % 2 ? kMarch : kApril) + "\r\n" + std::to_string(line);
        files.push_back(folder.Write(name, bytes));
        args.push_back(name);
    }
    const Ran ran = Run(args);
    EXPECT_EQ(ran.exit, 0);
    EXPECT_EQ(ran.out, CoreSections(MakeQuery({"selkirk", "cr ", "", ""}, {O, N, N}, {true}), files));
}

// Sections of megabytes into standard output that is a file in memory: the
// threads lay them into the file themselves, and it must read as the
// sections in order.
TEST_F(Cli, LargeSectionsIntoAFileComeOutInOrder) {
    // Only a file held in memory is laid into by the threads.
    if (test::MemoryFolderBase().empty()) GTEST_SKIP() << "no tmpfs at /dev/shm";
    const test::TemporaryFolder memory(test::MemoryFolderBase());
    std::vector<fs::path> files;
    Strings args = {"search", "cr", "--or", "ns "};
    for (int k = 0; k < 6; ++k) {
        std::string bytes;
        while (bytes.size() < (k % 2 ? 1u << 20 : 3u << 20)) bytes += (k % 3 ? kMarch : kApril) + "\r\n";
        const std::string name = "REC" + std::to_string(9000 + k) + ".TXT";
        files.push_back(memory.Write(name, bytes));
        args.push_back(name);
    }
    const Ran ran = RunProgram(ORVANTA_CLI, args, memory.path());
    EXPECT_EQ(ran.exit, 0);
    EXPECT_EQ(ran.err, "");
    const std::string expected = CoreSections(MakeQuery({"cr", "ns ", "", ""}, {O, N, N}), files);
    EXPECT_EQ(ran.out.size(), expected.size());
    EXPECT_TRUE(ran.out == expected);
}

struct RefusedCase {
    const char* name;
    Strings query;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

const RefusedCase kRefusedCases[] = {
    {"EmptyFirstTerm", {""}},
    {"EmptyTermAfterAnd", {"cr", "--and", ""}},
    {"EmptyTermAfterOr", {"cr", "--or", "amtk", "--or", ""}},
    {"NotOnEmptyTerm", {"--not", ""}},
};

class SearchRefused : public Cli, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(SearchRefused, GetsTheFormsMessageAndReadsNoFile) {
    folder.Write("FOUND.TXT", "kept\r\n");
    Strings args = {"search"};
    args.insert(args.end(), GetParam().query.begin(), GetParam().query.end());
    // A missing file would be a different error: the query is checked first.
    args.insert(args.end(), {"-o", "FOUND.TXT", "NOSUCH.TXT"});
    const Ran ran = Run(args);
    EXPECT_EQ(ran.exit, 1);
    EXPECT_EQ(ran.err, FormMessage());
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(folder.Read("FOUND.TXT"), "kept\r\n");
}

INSTANTIATE_TEST_SUITE_P(Queries, SearchRefused, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct UsageCase {
    const char* name;
    Strings args;
    const char* problem;  // what the message says is wrong
};
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

const UsageCase kUsageCases[] = {
    {"SearchWithoutQuery", {"search"}, "missing query"},
    {"SearchFiveTerms", {"search", "a", "--and", "b", "--and", "c", "--or", "d", "--and", "e", "f"}, "at most four terms"},
    {"SearchConnectorWithoutTerm", {"search", "a", "--and"}, "missing term after --and"},
    {"SearchNotWithoutTerm", {"search", "a", "--or", "--not"}, "missing term after --not"},
    {"SearchWithoutFile", {"search", "a", "--and", "b"}, "missing file"},
    {"SearchResultsWithoutName", {"search", "a", "REC9703.TXT", "-o"}, "requires a file"},
    {"SearchUnknownOption", {"search", "a", "--ignore-case", "REC9703.TXT"}, "unrecognized option '--ignore-case'"},
    {"SearchConnectorAmongFiles", {"search", "a", "REC9703.TXT", "--and", "b"}, "misplaced '--and'"},
    {"ReplaceSixPairs",
     {"replace", "--pair", "1", "a", "--pair", "2", "b", "--pair", "3", "c", "--pair", "4", "d", "--pair", "5", "e",
      "--pair", "6", "f", "REC9703.TXT"},
     "at most five pairs"},
    {"ReplacePairWithOneText", {"replace", "REC9703.TXT", "--pair", "CR"}, "requires a search and a replace text"},
    {"ReplaceWithoutPair", {"replace", "REC9703.TXT"}, "missing --pair"},
    {"ReplaceWithoutFile", {"replace", "--pair", "CR", "NS"}, "missing file"},
    {"OsListTwoFiles", {"oslist", "REC9703.TXT", "REC9703.TXT"}, "one file at a time"},
    {"HtmlWithoutOutput", {"html", "REC9703.TXT"}, "missing -o OUT"},
    {"HtmlEmptyTitle", {"html", "--title", "", "REC9703.TXT", "-o", "page.htm"}, "the title is empty"},
};

class UsageError : public Cli, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageError, SaysWhatIsWrongAndWhereHelpIsAndTouchesNoFile) {
    const auto& c = GetParam();
    folder.Write("REC9703.TXT", kMarch);
    const Ran ran = Run(c.args);
    const std::string command = c.args.front();
    EXPECT_EQ(ran.exit, 2);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err.rfind("orvanta-cli " + command + ": ", 0), 0u) << ran.err;
    EXPECT_NE(ran.err.find(c.problem), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("Try 'orvanta-cli " + command + " --help'"), std::string::npos) << ran.err;
    EXPECT_EQ(folder.Read("REC9703.TXT"), kMarch);
    EXPECT_FALSE(fs::exists(folder / "page.htm"));
}

INSTANTIATE_TEST_SUITE_P(Commands, UsageError, ::testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cli, SearchStopsAtAnUnreadableFileAndNamesIt) {
    const fs::path march = folder.Write("REC9703.TXT", kMarch);
    folder.Write("REC9704.TXT", kApril);
    // Standard output (a file here) among the files to search would be read
    // while it grows: it cannot be read either.
    for (const auto& [unreadable, reason] : {std::pair{"missing/REC9705.TXT", "No such file or directory"},
                                             std::pair{".stdout", "it is also one of the files to search"}}) {
        const Ran ran = Run({"search", "cr ", "REC9703.TXT", unreadable, "REC9704.TXT"});
        EXPECT_EQ(ran.exit, 2);
        EXPECT_EQ(ran.err, "orvanta-cli search: cannot read " + std::string(unreadable) + ": " + reason + "\n");
        // What came before the file that stopped the run is out already.
        EXPECT_EQ(ran.out, CoreSections(MakeQuery({"cr ", "", "", ""}, {N, N, N}), {march}));
    }

    folder.Write("FOUND.TXT", "kept\r\n");
    const Ran toFile = Run({"search", "cr ", "-o", "FOUND.TXT", "REC9703.TXT", "march"});
    EXPECT_EQ(toFile.exit, 2);
    EXPECT_EQ(toFile.err, "orvanta-cli search: cannot read march: Is a directory\nFOUND.TXT was left as it was.\n");
    EXPECT_EQ(folder.Read("FOUND.TXT"), "kept\r\n");
}

// grep's forms: the file name as given, line numbers as a document window
// counts lines (a lone LF ends one too), LF after every line printed.
struct GrepFormCase {
    const char* name;
    Strings options;
    Strings files;
    std::string out;
};
void PrintTo(const GrepFormCase& c, std::ostream* os) { *os << c.name; }

class SearchGrepForm : public Cli, public ::testing::WithParamInterface<GrepFormCase> {};

TEST_P(SearchGrepForm, PrintsFileLineAndTextAsGrepDoes) {
    folder.Write("REC9703.TXT", kMarch);
    folder.Write("march/REC9704.TXT", kApril);
    Strings args = {"search", "cr ", "--or", "ns "};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    args.insert(args.end(), GetParam().files.begin(), GetParam().files.end());
    const Ran ran = Run(args);
    EXPECT_EQ(ran.exit, 0) << ran.err;
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.out, GetParam().out);
}

const std::string kMarch1 = kMarch.substr(0, kMarch.find('\r'));
const std::string kMarch2 = kMarch.substr(kMarch.find('\n') + 1, kMarch.find('\r', kMarch.find('\n')) - kMarch.find('\n') - 1);
const std::string kMarch5 = "03/28/97 albany     NY Kenwood Jct   11:40 SEAL-1       01 cr 2001   GP38-2  EMD    1972          slides";
const std::string kApril1 = "04/02/97 Harrisburg PA Enola Yard    07:45 TV9          01 CR 6001   C40-8W  GE     1990         ";
const std::string kApril2 = "04/02/97 Harrisburg PA Enola Yard    07:45 TV9          02 NS 8800   SD70M   EMD    1995         ";

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchGrepForm,
    ::testing::Values(
        GrepFormCase{"LineNumbersOfOneFile", {"-n"}, {"REC9703.TXT"},
                     "1:" + kMarch1 + "\n2:" + kMarch2 + "\n5:" + kMarch5 + "\n"},
        GrepFormCase{"FileNameAndLineNumber", {"-n", "-H"}, {"march/REC9704.TXT"},
                     "march/REC9704.TXT:1:" + kApril1 + "\nmarch/REC9704.TXT:2:" + kApril2 + "\n"},
        GrepFormCase{"FlagsJoinedAndLongNames", {"--line-number", "-H"}, {"REC9703.TXT"},
                     "REC9703.TXT:1:" + kMarch1 + "\nREC9703.TXT:2:" + kMarch2 + "\nREC9703.TXT:5:" + kMarch5 + "\n"},
        GrepFormCase{"SeveralFilesNameThemselves", {"-n"}, {"march/REC9704.TXT", "REC9703.TXT"},
                     "march/REC9704.TXT:1:" + kApril1 + "\nmarch/REC9704.TXT:2:" + kApril2 + "\nREC9703.TXT:1:" +
                         kMarch1 + "\nREC9703.TXT:2:" + kMarch2 + "\nREC9703.TXT:5:" + kMarch5 + "\n"},
        GrepFormCase{"FileNameWithoutNumbers", {"--with-filename"}, {"march/REC9704.TXT"},
                     "march/REC9704.TXT:" + kApril1 + "\nmarch/REC9704.TXT:" + kApril2 + "\n"},
        GrepFormCase{"CountOfOneFile", {"-c"}, {"REC9703.TXT"}, "3\n"},
        GrepFormCase{"CountsPerFile", {"-cH"}, {"REC9703.TXT", "march/REC9704.TXT"},
                     "REC9703.TXT:3\nmarch/REC9704.TXT:2\n"},
        GrepFormCase{"CountWithTheNameAsGiven", {"--count", "-H"}, {"march/REC9704.TXT"}, "march/REC9704.TXT:2\n"}),
    [](const ::testing::TestParamInfo<GrepFormCase>& info) { return std::string(info.param.name); });

TEST_F(Cli, SearchInGrepFormNamesAnUnreadableFileAndGoesOn) {
    folder.Write("REC9703.TXT", kMarch);
    folder.Write("EMPTY.TXT", "");
    const Ran ran = Run({"search", "cr ", "-c", "missing/REC9705.TXT", "REC9703.TXT", "march", "EMPTY.TXT"});
    EXPECT_EQ(ran.exit, 2);
    EXPECT_EQ(ran.err,
              "orvanta-cli search: cannot read missing/REC9705.TXT: No such file or directory\n"
              "orvanta-cli search: cannot read march: Is a directory\n");
    EXPECT_EQ(ran.out, "REC9703.TXT:3\nEMPTY.TXT:0\n");
    // The sections' -o file takes no grep form, and nothing is written.
    const Ran refused = Run({"search", "cr ", "-n", "-o", "OUT.TXT", "REC9703.TXT"});
    EXPECT_EQ(refused.exit, 2);
    EXPECT_NE(refused.err.find("-o"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(folder / "OUT.TXT"));
}

TEST_F(Cli, SearchNamesAResultsFileItCannotWrite) {
    folder.Write("REC9703.TXT", kMarch);
    const Ran ran = Run({"search", "cr", "-o", "nofolder/FOUND.TXT", "REC9703.TXT"});
    EXPECT_EQ(ran.exit, 2);
    EXPECT_NE(ran.err.find("cannot write nofolder/FOUND.TXT: No such file or directory"), std::string::npos)
        << ran.err;
}

// ---- replace

TEST_F(Cli, ReplaceRewritesEveryFileAsTheCoreDoes) {
    folder.Write("REC9703.TXT", kMarch);
    folder.Write("march/REC9704.TXT", kApril);
    folder.Write("EMPTY.TXT", "");
    const std::vector<ReplacePair> pairs = {{"CR ", "NS "}, {"NS 6", "NS 7"}, {"Enola Yard  ", ""}};
    const Ran ran = Run({"replace", "--pair", "CR ", "NS ", "--pair", "NS 6", "NS 7", "--pair", "Enola Yard  ", "",
                         "REC9703.TXT", "march/REC9704.TXT", "EMPTY.TXT"});
    EXPECT_EQ(ran.exit, 0);
    EXPECT_EQ(ran.out, "");
    ReplaceCounts marchCounts, aprilCounts;
    ReplaceInText(kMarch, pairs, &marchCounts);
    ReplaceInText(kApril, pairs, &aprilCounts);
    ReplaceTotals totals;
    totals.filesChanged = 2;
    totals.filesUnchanged = 1;
    totals.counts.linesChanged = marchCounts.linesChanged + aprilCounts.linesChanged;
    for (std::size_t k = 0; k < kReplacePairs; ++k)
        totals.counts.linesByPair[k] = marchCounts.linesByPair[k] + aprilCounts.linesByPair[k];
    EXPECT_EQ(ran.err, ReplaceSummary(totals, pairs, false) + "\n");
    EXPECT_TRUE(ran.err.starts_with("Replace changed ")) << ran.err;
    EXPECT_EQ(folder.Read("REC9703.TXT"), ReplaceInText(kMarch, pairs));
    EXPECT_EQ(folder.Read("march/REC9704.TXT"), ReplaceInText(kApril, pairs));
    EXPECT_EQ(folder.Read("EMPTY.TXT"), "");
    // First occurrence per pair and line, case counts, later pairs see earlier ones.
    EXPECT_NE(folder.Read("REC9703.TXT").find("01 NS 7512   SD40-2"), std::string::npos);
    EXPECT_NE(folder.Read("REC9703.TXT").find("01 cr 2001"), std::string::npos);
    const std::string april = folder.Read("march/REC9704.TXT");
    EXPECT_EQ(april.substr(0, 36), "04/02/97 Harrisburg PA   07:45 TV9  ");
    // Every line ends with CR LF now, also the last one that had no end.
    EXPECT_EQ(april.find('\n'), april.find("\r\n") + 1);
    EXPECT_TRUE(april.ends_with("--   \r\n"));
}

TEST_F(Cli, ReplaceDryRunPrintsEveryChangeAndChangesNothing) {
    folder.Write("A.TXT", "cat cat\nno\ncat");
    folder.Write("B.TXT", "x\r\n");
    const Ran ran = Run({"replace", "--dry-run", "--pair", "cat", "dog", "--pair", "dog c", "bird c", "A.TXT", "B.TXT"});
    EXPECT_EQ(ran.exit, 0);
    EXPECT_EQ(ran.out,
              "A.TXT:1:-cat cat\n"
              "A.TXT:1:+bird cat\n"
              "A.TXT:3:-cat\n"
              "A.TXT:3:+dog\n");
    EXPECT_EQ(ran.err,
              "Replace will change 2 lines in 1 file; 1 file will stay unchanged.\n"
              "Pair 1 (\"cat\" to \"dog\") changes 2 lines.\n"
              "Pair 2 (\"dog c\" to \"bird c\") changes 1 line.\n");
    EXPECT_EQ(folder.Read("A.TXT"), "cat cat\nno\ncat");
    EXPECT_EQ(folder.Read("B.TXT"), "x\r\n");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"A.TXT", "B.TXT", "march"}));
}

TEST_F(Cli, ReplaceRefusesAReplacementWithoutSearchText) {
    folder.Write("A.TXT", "cat\n");
    for (const bool dryRun : {false, true}) {
        Strings args = {"replace", "--pair", "cat", "dog", "--pair", "", "x", "A.TXT"};
        if (dryRun) args.insert(args.begin() + 1, "--dry-run");
        const Ran ran = Run(args);
        EXPECT_EQ(ran.exit, 2);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.err, "orvanta-cli replace: Pair 2 has a replacement but no search text.  Nothing was replaced.\n");
        EXPECT_EQ(folder.Read("A.TXT"), "cat\n");
    }
    // Both texts empty is a pair left out, as in the window.
    EXPECT_EQ(Run({"replace", "--pair", "", "", "A.TXT"}).exit, 0);
}

TEST_F(Cli, ReplaceNamesEveryFileLeftAsItWasAfterDoingTheOthers) {
    folder.Write("REC9703.TXT", kMarch);
    folder.Write("REC9704.TXT", kApril);
    const fs::path kept = folder.Write("REC9705.TXT", kMarch);
    fs::permissions(kept, fs::perms::owner_read | fs::perms::group_read);
    const Ran ran = Run(
        {"replace", "--pair", "CR", "NS", "REC9703.TXT", "NOSUCH.TXT", "march", "REC9705.TXT", "REC9704.TXT"});
    EXPECT_EQ(ran.exit, 2);
    EXPECT_EQ(ran.out, "");
    const std::size_t failuresAt = ran.err.find("orvanta-cli replace: ");
    ASSERT_NE(failuresAt, std::string::npos) << ran.err;
    EXPECT_NE(ran.err.substr(0, failuresAt).find("in 2 files; 0 files stayed unchanged, 3 files failed."),
              std::string::npos)
        << ran.err;
    EXPECT_EQ(ran.err.substr(failuresAt),
              "orvanta-cli replace: These files could not be replaced and were left as they were:\n"
              "NOSUCH.TXT: No such file or directory\n"
              "march: Is a directory\n"
              "REC9705.TXT: the file is read-only\n");
    EXPECT_EQ(folder.Read("REC9705.TXT"), kMarch);
    EXPECT_EQ(folder.Read("REC9703.TXT"), ReplaceInText(kMarch, {{"CR", "NS"}}));
    EXPECT_EQ(folder.Read("REC9704.TXT"), ReplaceInText(kApril, {{"CR", "NS"}}));
}

// ---- oslist and html

TEST_F(Cli, OsListPrintsTheListTheCoreMakes) {
    folder.Write("REC9703.TXT", kMarch);
    const Ran ran = Run({"oslist", "REC9703.TXT"});
    EXPECT_EQ(ran.exit, 0);
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.out, WithLf(ConvertToOsList(kMarch)));
    EXPECT_TRUE(ran.out.starts_with("03/27/97\nSelkirk    NY Selkirk Yard \nTV200 14:05\nCR 6512 (SD40-2)\n"))
        << ran.out;

    // Line ends as the window reads them: CR, LF and CR LF alike; a last line
    // without one stays out.
    folder.Write("REC9704.TXT", kApril);
    const Ran april = Run({"oslist", "REC9704.TXT"});
    EXPECT_EQ(april.exit, 0);
    EXPECT_EQ(april.out, WithLf(ConvertToOsList(kAprilCrLf)));
    EXPECT_EQ(april.out.find("Altoona"), std::string::npos);
}

TEST_F(Cli, OsListAndHtmlNameAFileTheyCannotRead) {
    const Ran list = Run({"oslist", "REC9799.TXT"});
    EXPECT_EQ(list.exit, 2);
    EXPECT_EQ(list.err, "orvanta-cli oslist: cannot read REC9799.TXT: No such file or directory\n");
    EXPECT_EQ(list.out, "");
    const Ran page = Run({"html", "march", "-o", "page.htm"});
    EXPECT_EQ(page.exit, 2);
    EXPECT_EQ(page.err, "orvanta-cli html: cannot read march: Is a directory\n");
    EXPECT_FALSE(fs::exists(folder / "page.htm"));
}

TEST_F(Cli, HtmlWritesTheWindowsPageWithTheProposedOrGivenTitle) {
    folder.Write("march/REC9703.TXT", kMarch);
    const Ran proposed = Run({"html", "march/REC9703.TXT", "-o", "page.htm"});
    EXPECT_EQ(proposed.exit, 0);
    EXPECT_EQ(proposed.out + proposed.err, "");
    EXPECT_EQ(folder.Read("page.htm"), HtmlHead("Vavidiv Ired - March, 1997") + kMarch + std::string(kHtmlTail) + "\r\n");
    EXPECT_EQ(folder.Read("march/REC9703.TXT"), kMarch);

    folder.Write("REC9704.TXT", kApril);
    const Ran given = Run({"html", "--title=Enola <& more>", "REC9704.TXT", "--output", "page.htm"});
    EXPECT_EQ(given.exit, 0);
    EXPECT_EQ(folder.Read("page.htm"), HtmlHead("Enola <& more>") + kAprilCrLf + std::string(kHtmlTail) + "\r\n");
}

TEST_F(Cli, HtmlRefusesAFileWithoutTextAndKeepsIt) {
    folder.Write("EMPTY.TXT", "");
    const Ran ran = Run({"html", "EMPTY.TXT", "-o", "page.htm"});
    EXPECT_EQ(ran.exit, 1);
    EXPECT_EQ(ran.err, "orvanta-cli html: EMPTY.TXT does not contain any text; no page was written.\n");
    EXPECT_FALSE(fs::exists(folder / "page.htm"));
    EXPECT_TRUE(fs::exists(folder / "EMPTY.TXT"));
}

// ---- stats, csv and roster

TEST_F(Cli, StatsPrintsTheTablesOfTheCoreAsTextOrCsv) {
    folder.Write("REC9703.TXT", kMarch);
    folder.Write("REC9704.TXT", kApril);
    const Ran text = Run({"stats", "--table", "railroad", "REC9703.TXT", "REC9704.TXT"});
    EXPECT_EQ(text.exit, 0);
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(text.out,
              "By Railroad\n"
              "Railroad  Sightings  Units\n"
              "CR                4      4\n"
              "AMTK              1      1\n"
              "NS                1      1\n");

    const Statistics stats = Summarise({kMarch, kApril});
    const Ran csv = Run({"stats", "--csv", "--table=month", "REC9703.TXT", "REC9704.TXT"});
    EXPECT_EQ(csv.exit, 0);
    EXPECT_EQ(csv.out, TableCsv(MonthTable(stats.byMonth)));
    EXPECT_TRUE(csv.out.starts_with("Month,Report Lines,Sightings,Units,New Units,Trains\r\n1997-03,5,4,4,4,4\r\n"))
        << csv.out;

    const Ran all = Run({"stats", "--csv", "--out-dir", "tables", "REC9703.TXT", "REC9704.TXT"});
    EXPECT_EQ(all.exit, 0) << all.err;
    EXPECT_EQ(all.out + all.err, "");
    const std::map<std::string, std::string> expected = {
        {"summary.csv", TableCsv(SummaryTable(stats))},
        {"month.csv", TableCsv(MonthTable(stats.byMonth))},
        {"railroad.csv", TableCsv(CountTable(kRailroadTitle, stats.byRailroad))},
        {"model.csv", TableCsv(CountTable(kModelTitle, stats.byModel))},
        {"builder.csv", TableCsv(CountTable(kBuilderTitle, stats.byBuilder))},
        {"place.csv", TableCsv(CountTable(kPlaceTitle, stats.byPlace))},
        {"year.csv", TableCsv(CountTable(kYearBuiltTitle, stats.byBuildYear))},
        {"firsts.csv", TableCsv(FirstsTable(stats.firsts))},
    };
    EXPECT_EQ(TreeBytes(folder / "tables"), expected);
}

TEST_F(Cli, StatsAddsUnitHistoryAndRosterCoverage) {
    folder.Write("REC9703.TXT", kMarch);
    folder.Write("REC9704.TXT", kApril);
    RosterLines roster{};
    roster[0] = *CellsToLine({"", "6510", "6520", "SD40-2", "EMD", "1977", ""});  // the file's name gives CR
    roster[1] = *CellsToLine({"CR", "2000", "2001", "GP38-2", "EMD", "1972", ""});
    folder.Write("CR.ros", FormatRoster(roster, ""));

    const Ran ran = Run({"stats", "--csv", "--unit", "cr 6512", "--roster=CR.ros", "--table", "history",
                         "--table", "coverage", "--out-dir=out", "REC9704.TXT", "REC9703.TXT"});
    EXPECT_EQ(ran.exit, 0) << ran.err;
    const Statistics stats = Summarise({kApril, kMarch});
    const auto history = UnitHistory({kApril, kMarch}, UnitKey{"CR", "6512"});
    const std::string historyCsv = folder.Read("out/history.csv");
    const std::string coverageCsv = folder.Read("out/coverage.csv");
    EXPECT_EQ(historyCsv, TableCsv(HistoryTable(history, {"REC9704.TXT", "REC9703.TXT"})));
    EXPECT_EQ(coverageCsv, TableCsv(CoverageTable(RosterCoverage(roster, stats.firsts, "CR"))));
    EXPECT_NE(historyCsv.find("\r\n1997-03-27,14:05,\"Selkirk, NY, Selkirk Yard\",TV200,01,SD40-2,EMD,1977,"
                              "(PC) 2 slides,REC9703.TXT,1\r\n"),
              std::string::npos)
        << historyCsv;
    EXPECT_NE(coverageCsv.find("\r\n1,CR,6510,6520,SD40-2,11,2,18.2,\"6510-6511, 6513-6519\"\r\n"), std::string::npos);
    EXPECT_NE(coverageCsv.find("\r\n2,CR,2000,2001,GP38-2,2,1,50.0,2000\r\n"), std::string::npos);
}

TEST_F(Cli, StatsRefusesWhatItCannotDoAndNamesAFileItCannotRead) {
    folder.Write("REC9703.TXT", kMarch);
    const std::pair<Strings, std::string> usage[] = {
        {{"stats"}, "missing report file"},
        {{"stats", "--table", "weather", "REC9703.TXT"}, "unknown table 'weather'"},
        {{"stats", "--table", "history", "REC9703.TXT"}, "the table history needs --unit"},
        {{"stats", "--table", "coverage", "REC9703.TXT"}, "the table coverage needs --roster"},
        {{"stats", "--unit", "  ", "REC9703.TXT"}, "the unit has no number"},
        {{"stats", "--fast", "REC9703.TXT"}, "unrecognized option '--fast'"},
        {{"roster"}, "missing export or import"},
        {{"roster", "print", "CR.ros"}, "unknown action 'print'"},
        {{"roster", "import", "CR.csv"}, "import takes a CSV file and a roster file"},
        {{"csv", "-o"}, "option '--output' requires a file"},
    };
    for (const auto& [args, problem] : usage) {
        const Ran ran = Run(args);
        EXPECT_EQ(ran.exit, 2) << args.back();
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.err, "orvanta-cli " + args.front() + ": " + problem + "\nTry 'orvanta-cli " + args.front() +
                               " --help' for more information.\n");
    }
    const Ran missing = Run({"stats", "REC9703.TXT", "REC9799.TXT"});
    EXPECT_EQ(missing.exit, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "orvanta-cli stats: Cannot read REC9799.TXT: No such file or directory\n");
    const Ran noRoster = Run({"stats", "--roster", "NS.ros", "REC9703.TXT"});
    EXPECT_EQ(noRoster.exit, 2);
    EXPECT_EQ(noRoster.err, "orvanta-cli stats: cannot read NS.ros: No such file or directory\n");
}

TEST_F(Cli, CsvWritesOneHeaderAndTheRowsOfEveryReport) {
    folder.Write("REC9703.TXT", kMarch);
    folder.Write("REC9704.TXT", "a note typed by hand\r\n" + kApril);
    const ReportCsv march = ExportReportCsv(kMarch);
    const ReportCsv april = ExportReportCsv(kApril);
    const std::string expected = march.csv + april.csv.substr(april.csv.find("\r\n") + 2);

    const Ran ran = Run({"csv", "REC9703.TXT", "REC9704.TXT"});
    EXPECT_EQ(ran.exit, 0);
    EXPECT_EQ(ran.out, expected);
    EXPECT_TRUE(ran.out.starts_with("Date,Municipality,State,Region,Time,Train,Sequence,Marks,Number,Model,Builder,"
                                    "Build Date,Extras and Photographs\r\n1997-03-27,Selkirk,NY,Selkirk Yard,14:05,"
                                    "TV200,01,CR,6512,SD40-2,EMD,1977,(PC) 2 slides\r\n"))
        << ran.out;
    EXPECT_EQ(ran.err, "orvanta-cli csv: Exported 8 report lines to CSV.  1 other line was left out:\n"
                       "REC9704.TXT, line 1: too short\n");

    const Ran toFile = Run({"csv", "--output=out.csv", "REC9703.TXT"});
    EXPECT_EQ(toFile.exit, 0);
    EXPECT_EQ(toFile.out + toFile.err, "");
    EXPECT_EQ(folder.Read("out.csv"), march.csv);

    const Ran missing = Run({"csv", "REC9799.TXT"});
    EXPECT_EQ(missing.exit, 2);
    EXPECT_EQ(missing.err, "orvanta-cli csv: cannot read REC9799.TXT: No such file or directory\n");
}

RosterLines TwoLineRoster() {
    RosterLines lines{};
    lines[0] = *CellsToLine({"CR", "6500", "6549", "SD40-2", "EMD", "1977", "ex-PC"});
    lines[1] = *CellsToLine({"CR", "2100", "2149", "GP38-2", "EMD", "1972-1973", ""});
    return lines;
}

TEST_F(Cli, RosterExportPrintsTheCsvOfTheCore) {
    folder.Write("CR.ros", FormatRoster(TwoLineRoster(), ""));
    const Ran ran = Run({"roster", "export", "CR.ros"});
    EXPECT_EQ(ran.exit, 0);
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.out, ExportRosterCsv(TwoLineRoster()));
    EXPECT_EQ(ran.out, "Initials,From #,To #,Model,Built By,Built Date,Notes\r\n"
                       "CR,6500,6549,SD40-2,EMD,1977,ex-PC\r\nCR,2100,2149,GP38-2,EMD,1972-1973,\r\n");
    const Ran toFile = Run({"roster", "export", "-o", "cr.csv", "CR.ros"});
    EXPECT_EQ(toFile.exit, 0);
    EXPECT_EQ(folder.Read("cr.csv"), ran.out);

    const Ran missing = Run({"roster", "export", "NS.ros"});
    EXPECT_EQ(missing.exit, 2);
    EXPECT_EQ(missing.err, "orvanta-cli roster: cannot read NS.ros: No such file or directory\n");
    EXPECT_FALSE(fs::exists(folder / "NS.ros"));
}

TEST_F(Cli, RosterImportWritesTheWholeRosterOrNothing) {
    const std::string header = "Initials,From #,To #,Model,Built By,Built Date,Notes\r\n";
    const std::string old = FormatRoster(RosterLines{}, "") + "kept past slot 200";
    folder.Write("CR.ros", old);

    // Every row refused: too many rows.
    std::string tooMany = header;
    for (int i = 1; i <= 201; ++i) tooMany += "CR," + std::to_string(i) + ",,,,,\r\n";
    folder.Write("many.csv", tooMany);
    const Ran refused = Run({"roster", "import", "many.csv", "CR.ros"});
    EXPECT_EQ(refused.exit, 1);
    EXPECT_EQ(refused.err, "orvanta-cli roster: " + std::string(kRosterCsvTooManyRows) + "\n");
    EXPECT_EQ(folder.Read("CR.ros"), old);

    // Written, with what happened to each row cut or left out.
    folder.Write("cr.csv", ExportRosterCsv(TwoLineRoster()) + "CRRR5,1,40000,,,,\r\nNS,7,8,SD40-2XYZ,,,\r\n");
    const Ran ran = Run({"roster", "import", "cr.csv", "CR.ros"});
    EXPECT_EQ(ran.exit, 0);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err, "orvanta-cli roster: " + std::string(kRosterCsvSomeRows) +
                           "\nRow 4 left out: To # \"40000\" is not a whole number from -32768 to 32767."
                           "\nRow 5 cut: Model \"SD40-2XYZ\" cut to \"SD40-2X\".\n");
    RosterLines expected = TwoLineRoster();
    expected[3] = *CellsToLine({"NS", "7", "8", "SD40-2X", "", "", ""});
    EXPECT_EQ(folder.Read("CR.ros"), FormatRoster(expected, old));

    // A new roster file is made; the template roster never is written.
    EXPECT_EQ(Run({"roster", "import", "cr.csv", "NEW.ros"}).exit, 0);
    EXPECT_EQ(ReadRosterFile(folder / "NEW.ros")->lines, expected);
    const Ran tmpl = Run({"roster", "import", "cr.csv", "ROS/Template.ROS"});
    EXPECT_EQ(tmpl.exit, 1);
    EXPECT_EQ(tmpl.err, "orvanta-cli roster: " + std::string(kTemplateRefusalText) + "\n");
    EXPECT_FALSE(fs::exists(folder / "ROS"));
}

// With -r a folder stands for the report files under it: its own in the
// file list's order, then each subfolder's; the results file, hidden files
// and files of other names left out; a link back up is not followed again.
TEST_F(Cli, RecursiveSearchTakesAFoldersReportFilesInListOrder) {
    fs::create_directories(folder / "log/1998");
    folder.Write("log/rec9704.txt", kApril);
    folder.Write("log/REC9703.TXT", kMarch);
    folder.Write("log/OV10-SRC.TXT", kMarch);
    folder.Write("log/.REC9701.TXT", kMarch);
    folder.Write("log/NOTES.DOC", kMarch);
    folder.Write("log/1998/REC9801.TXT", kMarch);
    fs::create_directory_symlink("..", folder / "log/1998/up");
    const fs::path log = folder / "log";
    const std::vector<fs::path> expected = {log / "REC9703.TXT", log / "rec9704.txt", log / "1998/REC9801.TXT"};

    const Ran ran = Run({"search", "cr ", "-r", "log", "march"});
    EXPECT_EQ(ran.exit, 0) << ran.err;
    EXPECT_EQ(ran.out, CoreSections(MakeQuery({"cr ", "", "", ""}, {N, N, N}), expected));

    const Ran counted = Run({"search", "cr ", "-c", "--recursive", "log"});
    EXPECT_EQ(counted.out, "log/REC9703.TXT:3\nlog/rec9704.txt:1\nlog/1998/REC9801.TXT:3\n");

    // Without -r a folder is still a file that cannot be read.
    const Ran plain = Run({"search", "cr ", "log"});
    EXPECT_EQ(plain.exit, 2);
    EXPECT_EQ(plain.err, "orvanta-cli search: cannot read log: Is a directory\n");
}

// ---- help

TEST_F(Cli, HelpOfTheProgramAndOfEachCommand) {
    const std::pair<Strings, std::string> cases[] = {
        {{"--help"}, "Usage: orvanta-cli COMMAND [ARGUMENT]...\n"},
        {{"-h"}, "Usage: orvanta-cli COMMAND [ARGUMENT]...\n"},
        {{"search", "--help"}, "Usage: orvanta-cli search [--not] TERM [(--and|--or) [--not] TERM]... [-r] [-o RESULTS] FILE...\n"},
        {{"search", "cr", "REC9703.TXT", "-h"}, "Usage: orvanta-cli search "},
        {{"replace", "--help"}, "Usage: orvanta-cli replace [--dry-run] --pair SEARCH REPLACE [--pair SEARCH REPLACE]... FILE...\n"},
        {{"oslist", "--help"}, "Usage: orvanta-cli oslist [--crlf] FILE\n"},
        {{"html", "--help"}, "Usage: orvanta-cli html [--title TITLE] FILE -o OUT\n"},
        {{"stats", "--help"}, "Usage: orvanta-cli stats [--crlf] [--table NAME]... [--unit UNIT] [--roster ROSTER] FILE...\n"},
        {{"csv", "--help"}, "Usage: orvanta-cli csv [-o OUT] REPORT...\n"},
        {{"roster", "--help"}, "Usage: orvanta-cli roster export [-o OUT] ROSTER\n"},
        {{"roster", "import", "-h"}, "Usage: orvanta-cli roster export [-o OUT] ROSTER\n"},
    };
    for (const auto& [args, start] : cases) {
        const Ran ran = Run(args);
        EXPECT_EQ(ran.exit, 0) << args.front();
        EXPECT_EQ(ran.err, "");
        EXPECT_EQ(ran.out.rfind(start, 0), 0u) << ran.out;
    }
    const Ran unknown = Run({"grep", "x"});
    EXPECT_EQ(unknown.exit, 2);
    EXPECT_EQ(unknown.err, "orvanta-cli: unknown command 'grep'\nTry 'orvanta-cli --help' for more information.\n");
}

// ---- the bench's generator

std::map<std::string, std::string> TreeBytes(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            tree[fs::relative(entry.path(), root).string()] = ReadWholeFile(entry.path()).value_or("");
    return tree;
}

TEST_F(Cli, GeneratorMakesTheSameBytesFromTheSameSeed) {
    const auto generate = [&](const std::string& seed, const std::string& dir) {
        const Ran ran = RunProgram(GEN_REPORTS, {"--seed", seed, "--files", "14", dir}, folder.path());
        EXPECT_EQ(ran.exit, 0) << ran.err;
        return TreeBytes(folder / dir);
    };
    const auto first = generate("42", "one");
    const auto again = generate("42", "two");
    const auto other = generate("43", "three");
    ASSERT_EQ(first.size(), 14u);
    EXPECT_TRUE(first.contains("fan00/REC7601.TXT"));
    EXPECT_TRUE(first.contains("fan00/REC7702.TXT"));
    EXPECT_EQ(first, again);
    ASSERT_EQ(other.size(), 14u);
    for (const auto& [name, bytes] : first) EXPECT_NE(bytes, other.at(name)) << name;
}

TEST_F(Cli, GeneratedFilesHoldReportLinesOfEveryKind) {
    ASSERT_EQ(RunProgram(GEN_REPORTS, {"--seed", "5", "--files", "3", "--size", "30000", "corpus"}, folder.path()).exit, 0);
    const std::string bytes = folder.Read("corpus/fan00/REC7603.TXT");
    EXPECT_GE(bytes.size(), 30000u * 85 / 100);
    EXPECT_LE(bytes.size(), 30000u * 115 / 100 + 200);
    ASSERT_TRUE(bytes.ends_with("\r\n"));
    int trainOnly = 0, firstLocomotives = 0, laterLocomotives = 0, fromRoster = 0;
    for (std::size_t from = 0, end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2) {
        const std::string line = bytes.substr(from, end - from);
        ASSERT_GE(line.size(), 60u) << line;
        EXPECT_EQ(line.substr(0, 3), "03/") << line;
        EXPECT_EQ(line.substr(6, 2), "76") << line;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
        for (std::size_t blank : {9, 20, 23, 37, 43, 56, 59}) EXPECT_EQ(line[blank - 1], ' ') << line;
        const std::string sequence = line.substr(56, 2);
        if (sequence == "--") {
            ++trainOnly;
            continue;
        }
        ASSERT_GE(line.size(), 97u) << line;
        EXPECT_EQ(line[95], ' ') << line;
        if (sequence == "01") ++firstLocomotives;
        else if (sequence != "  ") ++laterLocomotives;
        // Roster notes sit between the paint scheme and the photographs.
        if (line.find("Rebuilt") != std::string::npos || line.find("Ex-") != std::string::npos) ++fromRoster;
    }
    EXPECT_GT(trainOnly, 0);
    EXPECT_GT(firstLocomotives, 0);
    EXPECT_GT(laterLocomotives, 0);
    EXPECT_GT(fromRoster, 0);
}

}  // namespace
}  // namespace orvanta
