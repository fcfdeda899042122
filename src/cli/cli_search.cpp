// SPDX-License-Identifier: GPL-3.0-or-later
// orvanta-cli search: the query of the search form over files given on the
// command line, its results sections on standard output or appended to a file.
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>

#include "cli/cli.h"
#include "cli/cli_stdio.h"
#include "platform/cp1252.h"
#include "platform/file_lists.h"
#include "platform/work_pool.h"
#include "search/search_hits.h"
#include "search/search_run.h"

namespace orvanta::cli {
namespace {

constexpr std::string_view kCommand = "search";

constexpr std::string_view kHelp =
    "Usage: orvanta-cli search [--not] TERM [(--and|--or) [--not] TERM]... [-r] [-o RESULTS] FILE...\n"
    "  or:  orvanta-cli search QUERY... [-r] [-n] [-H] [-c] FILE...\n"
    "Print the lines of each FILE that the query selects, as the search form does.\n"
    "\n"
    "A TERM is found anywhere in a line, ignoring letter case; blanks before and\n"
    "after it count. --not selects the lines that do not hold the term. OR binds\n"
    "more tightly than AND: 'a --and b --or c' selects lines with a, and with b\n"
    "or c. At most four terms.\n"
    "\n"
    "Each FILE gets a results section, in the order given: its name without the\n"
    "folder, the query, a rule of hyphens and the selected lines, every line\n"
    "ended by CR LF.\n"
    "\n"
    "Options:\n"
    "      --not          the next term must not occur in the line\n"
    "      --and, --or    how the next term joins the query\n"
    "  -r, --recursive    a FILE that is a folder stands for the report files in\n"
    "                     it and its subfolders: names ending in .TXT (any letter\n"
    "                     case), hidden ones and OV10-SRC.TXT left out; each\n"
    "                     folder's files in the order the file list shows them,\n"
    "                     then its subfolders in the same order\n"
    "  -o, --output=RESULTS\n"
    "                     append the sections to RESULTS (created when missing)\n"
    "                     instead of writing them to standard output; '-o -'\n"
    "                     writes them to standard output\n"
    "  -n, --line-number  print each selected line as LINE:text, its number in\n"
    "                     the file counted from 1, in place of the sections\n"
    "  -H, --with-filename\n"
    "                     put FILE: before each line, the name as given; also\n"
    "                     without -H when more than one FILE is searched\n"
    "  -c, --count        print how many lines each FILE has selected (FILE:COUNT\n"
    "                     with -H or more than one FILE)\n"
    "      --             every argument after it is a FILE\n"
    "  -h, --help         display this help and exit\n"
    "\n"
    "The argument after --not, --and or --or (or the first argument) is always\n"
    "taken as a term, even when it begins with '-'. Terms are read as UTF-8 and\n"
    "stand for the characters of the report files ('caf\xC3\xA9' finds the byte 0xE9);\n"
    "a character that a report file cannot hold is refused. A FILE '-' is\n"
    "standard input.\n"
    "\n"
    "With -n, -H or -c every line printed ends with LF, as grep prints it, and a\n"
    "FILE that cannot be read is named on standard error while the others are\n"
    "still searched. -o takes none of them.\n"
    "\n"
    "Exit status: 0 when the search ran, 1 when the query is refused, 2 on a\n"
    "usage error or a file that could not be read or written. A run that stops\n"
    "leaves RESULTS as it was.\n";

// Sections go out in large writes; a pipe or terminal gets them as they come.
// Into a regular file, a parallel search lays its large pieces down itself,
// on all its threads.
class StdoutSink : public ResultsSink {
public:
    std::optional<FileError> Write(std::string_view bytes) override {
        if (failed_) return failed_;
        if (mapped_) {
            if (auto error = EndPlaced()) return error;
        }
        // Never more than a block held, in room taken once.
        if (pending_.size() + bytes.size() > kBlock) {
            if (auto error = Flush()) return error;
        }
        if (bytes.size() >= kBlock) return Out(bytes);
        if (pending_.capacity() < kBlock) pending_.reserve(kBlock);
        pending_ += bytes;
        return std::nullopt;
    }

    std::optional<PlacedOutput> Placed() override {
        if (!mapped_ && !triedMapping_) {
            triedMapping_ = true;
            // What Write took goes first; should that fail, the pieces go
            // through Write and meet the failure there.
            if (auto error = Flush()) {
                failed_ = std::move(error);
                return std::nullopt;
            }
            mapped_ = MappedOutput::Open(STDOUT_FILENO);
        }
        if (!mapped_) return std::nullopt;
        return PlacedOutput{*mapped_, kName};
    }

    std::optional<FileError> Flush() {
        if (failed_) return failed_;
        if (mapped_) return EndPlaced();
        auto error = Out(pending_);
        pending_.clear();
        return error;
    }

private:
    static constexpr std::string_view kName = "standard output";

    static std::optional<FileError> Out(std::string_view bytes) {
        if (WriteAll(STDOUT_FILENO, bytes)) return std::nullopt;
        return FileError{std::string(kName), std::generic_category().message(errno)};
    }

    std::optional<FileError> EndPlaced() {
        const int err = mapped_->Finish();
        mapped_.reset();
        if (err == 0) return std::nullopt;
        return FileError{std::string(kName), std::generic_category().message(err)};
    }

    static constexpr std::size_t kBlock = 256 << 10;
    std::string pending_;
    std::unique_ptr<MappedOutput> mapped_;
    bool triedMapping_ = false;
    std::optional<FileError> failed_;
};

struct SearchArgs {
    Query query;
    std::string results;  // empty: standard output
    std::vector<std::string> files;  // as open(2) takes them
    // grep's forms in place of the sections.
    bool lineNumbers = false;
    bool withFileName = false;
    bool count = false;
    bool recursive = false;
    bool grepForm() const { return lineNumbers || withFileName || count; }
};

// "-n", "-H", "-c" and any run of them ("-nH"); false for anything else.
bool TakeGrepFlags(std::string_view arg, SearchArgs& out) {
    if (arg == "--line-number") return out.lineNumbers = true;
    if (arg == "--with-filename") return out.withFileName = true;
    if (arg == "--count") return out.count = true;
    if (arg.size() < 2 || arg[0] != '-' || arg[1] == '-') return false;
    if (arg.substr(1).find_first_not_of("nHc") != std::string_view::npos) return false;
    for (char flag : arg.substr(1)) (flag == 'n' ? out.lineNumbers : flag == 'H' ? out.withFileName : out.count) = true;
    return true;
}

// Reads the query and the rest of the command line; the exit code when it
// cannot run (help shown or a usage error).
std::optional<int> ParseSearch(const Args& args, SearchArgs& out) {
    if (args.empty()) return UsageError(kCommand, "missing query");
    if (IsHelp(args.front())) return ShowHelp(kHelp);

    std::size_t at = 0;
    int terms = 0;
    // One term slot: an optional --not and the term itself, taken literally.
    auto readTerm = [&](std::string_view after) -> std::optional<int> {
        QueryTerm& term = out.query.terms[terms];
        if (at < args.size() && args[at] == "--not") {
            term.negated = true;
            ++at;
            after = "--not";
        }
        if (at == args.size()) return UsageError(kCommand, "missing term after " + std::string(after));
        auto text = ReportTextArgument(kCommand, "the term", args[at++]);
        if (!text) return kExitTrouble;
        term.text = std::move(*text);
        ++terms;
        return std::nullopt;
    };
    if (auto stop = readTerm("the start of the query")) return stop;
    while (at < args.size() && (args[at] == "--and" || args[at] == "--or")) {
        const std::string_view connector = args[at++];
        if (terms == kQueryTerms) return UsageError(kCommand, "at most four terms");
        out.query.connectors[terms - 1] = connector == "--and" ? Connector::kAnd : Connector::kOr;
        if (auto stop = readTerm(connector)) return stop;
    }

    bool optionsEnded = false;
    bool haveResults = false;
    while (at < args.size()) {
        const std::string_view arg = args[at++];
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            out.files.emplace_back(std::string(arg));
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (IsHelp(arg)) {
            return ShowHelp(kHelp);
        } else if (arg == "-o" || arg == "--output") {
            if (at == args.size()) return UsageError(kCommand, "option '" + std::string(arg) + "' requires a file");
            out.results = args[at++];
            haveResults = true;
        } else if (arg.starts_with("--output=")) {
            out.results = arg.substr(std::string_view("--output=").size());
            haveResults = true;
        } else if (arg == "-r" || arg == "--recursive") {
            out.recursive = true;
        } else if (TakeGrepFlags(arg, out)) {
            continue;
        } else if (arg == "--and" || arg == "--or" || arg == "--not") {
            return UsageError(kCommand, "misplaced '" + std::string(arg) +
                                            "': --and and --or join two terms, --not comes right before a term");
        } else {
            return UnknownOption(kCommand, arg);
        }
    }
    if (haveResults && out.results.empty()) return UsageError(kCommand, "the results file name is empty");
    if (IsStandardStream(out.results)) out.results.clear();
    if (out.files.empty()) return UsageError(kCommand, "missing file to search");
    if (haveResults && out.grepForm())
        return UsageError(kCommand, "-n, -H and -c print to standard output; -o writes results sections");
    return std::nullopt;
}

// The form's message, one line of the terminal per line of the message box.
void ReportRefusedQuery() {
    std::string text = BadQueryMessage();
    for (char& c : text)
        if (c == '\r') c = '\n';
    text += '\n';
    WriteAll(STDERR_FILENO, text);
}

int ReportFailure(const SearchFailure& failure, const std::string& results) {
    std::string text =
        failure.kind == SearchFailure::Kind::kSearchedFile ? "cannot read " : "cannot write ";
    text += failure.error.Message();
    if (!results.empty()) text += "\n" + results + " was left as it was.";
    ReportError(kCommand, text);
    return kExitTrouble;
}

// grep's lines: FILE:LINE:text, FILE:COUNT and their shorter forms. Files
// are read a batch at a time, so memory stays bounded however many there are.
// given: the names as typed, in the order of parsed.files (standard input's
// copy is named "-" as it was given).
int RunGrepForm(const SearchArgs& parsed, const std::vector<std::string>& given) {
    constexpr std::size_t kFilesPerBatch = 64;
    const bool names = parsed.withFileName || parsed.files.size() > 1;
    StdoutSink sink;
    bool unreadable = false;
    std::string out;
    for (std::size_t first = 0; first < parsed.files.size(); first += kFilesPerBatch) {
        const auto begin = parsed.files.begin() + static_cast<std::ptrdiff_t>(first);
        const std::vector<fs::path> batch(begin, begin + static_cast<std::ptrdiff_t>(std::min(
                                                             kFilesPerBatch, parsed.files.size() - first)));
        const SearchHits hits = CollectHits(parsed.query, batch);
        for (std::size_t i = 0; i < hits.files.size(); ++i) {
            const HitFile& file = hits.files[i];
            if (file.error) {
                if (auto error = sink.Flush()) return ReportFailure({SearchFailure::Kind::kResultsFile, *error}, {});
                ReportError(kCommand, "cannot read " + file.error->Message());
                unreadable = true;
                continue;
            }
            const std::string prefix = names ? given[first + i] + ":" : std::string();
            out.clear();
            if (parsed.count) {
                out += prefix + std::to_string(file.hitCount) + "\n";
            } else {
                for (std::size_t h = file.firstHit; h < file.firstHit + file.hitCount; ++h) {
                    const Hit& hit = hits.hits[h];
                    out += prefix;
                    if (parsed.lineNumbers) out += std::to_string(hit.line) + ":";
                    out += hits.HitText(hit);
                    out += '\n';
                }
            }
            if (auto error = sink.Write(out)) return ReportFailure({SearchFailure::Kind::kResultsFile, *error}, {});
        }
    }
    if (auto error = sink.Flush()) return ReportFailure({SearchFailure::Kind::kResultsFile, *error}, {});
    return unreadable ? kExitTrouble : kExitRan;
}

// What -r takes from one folder: its report files in the file list's order
// and its subfolders (each with its device and inode), or why it cannot be
// read.
using FolderId = std::pair<dev_t, ino_t>;
struct FolderListing {
    std::string error;
    std::vector<std::string> files;
    std::vector<std::pair<std::string, FolderId>> folders;
};

FolderListing ListFolder(const std::string& folder) {
    static const std::vector<std::string> kReportFiles{"*.TXT"};
    static const std::string kResults = Cp1252Upper(kResultsFileName);
    FolderEntries entries = ReadFolder(folder, kReportFiles);
    FolderListing listing;
    if (entries.error != 0) {
        listing.error = std::generic_category().message(entries.error);
        return listing;
    }
    for (std::string& name : entries.files)
        if (Cp1252Upper(name) != kResults) listing.files.push_back(std::move(name));
    for (auto& sub : entries.folders) listing.folders.push_back({std::move(sub.name), {sub.device, sub.inode}});
    return listing;
}

// A name in folder, joined as a path joins a relative name.
std::string InFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

// Every folder under roots listed once (by device and inode), folders on
// several threads at a time: a logbook of many folders is listed in the time
// of its largest.
std::map<FolderId, FolderListing> ListFoldersUnder(const std::vector<std::pair<std::string, FolderId>>& roots) {
    std::map<FolderId, FolderListing> listings;
    std::vector<std::pair<std::string, FolderId>> queue;
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t busy = 0;
    for (const auto& root : roots)
        if (listings.try_emplace(root.second).second) queue.push_back(root);
    auto work = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return !queue.empty() || busy == 0; });
            if (queue.empty()) return;
            const auto [folder, id] = std::move(queue.back());
            queue.pop_back();
            ++busy;
            lock.unlock();
            FolderListing listing = ListFolder(folder);
            lock.lock();
            for (const auto& [name, sub] : listing.folders)
                if (listings.try_emplace(sub).second) queue.push_back({InFolder(folder, name), sub});
            listings[id] = std::move(listing);
            --busy;
            changed.notify_all();
        }
    };
    SharedWorkPool().Run(std::clamp(SharedWorkPool().threads(), 1u, 16u), [&](std::size_t) { work(); });
    return listings;
}

// The report files under folder, as -r takes them, appended to out: each
// folder's files, then its subfolders in turn; a folder met again through a
// link is not read twice. False (after saying why) for a folder, or a folder
// under it, that cannot be read.
bool AddReportFilesUnder(const std::string& folder, FolderId id, const std::map<FolderId, FolderListing>& listings,
                         std::vector<std::string>& out, std::set<FolderId>& seen) {
    if (!seen.insert(id).second) return true;
    const FolderListing& listing = listings.at(id);
    if (!listing.error.empty()) {
        ReportError(kCommand, "cannot read " + folder + ": " + listing.error);
        return false;
    }
    for (const std::string& name : listing.files) out.push_back(InFolder(folder, name));
    for (const auto& [name, sub] : listing.folders)
        if (!AddReportFilesUnder(InFolder(folder, name), sub, listings, out, seen)) return false;
    return true;
}

// With -r, each folder named replaced by the report files under it; false
// (after saying why) for a folder that cannot be read.
bool ExpandFolders(std::vector<std::string>& files) {
    std::vector<std::optional<FolderId>> folderOf(files.size());
    std::vector<std::pair<std::string, FolderId>> roots;
    for (std::size_t i = 0; i < files.size(); ++i) {
        struct stat info {};
        if (IsStandardStream(files[i]) || ::stat(files[i].c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        folderOf[i] = FolderId{info.st_dev, info.st_ino};
        roots.push_back({files[i], *folderOf[i]});
    }
    if (roots.empty()) return true;
    const auto listings = ListFoldersUnder(roots);
    std::vector<std::string> expanded;
    std::set<FolderId> seen;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!folderOf[i]) {
            expanded.push_back(std::move(files[i]));
            continue;
        }
        if (!AddReportFilesUnder(files[i], *folderOf[i], listings, expanded, seen)) return false;
    }
    files = std::move(expanded);
    return true;
}

}  // namespace

int RunSearch(const Args& args) {
    // The searching threads' output is freed by the writing thread; with an
    // allocator arena per thread each would keep what was freed into it,
    // and a search of large files would hold half as much memory again.
    // (The statistics, which allocate on every thread, run faster with one
    // arena each.)
    mallopt(M_ARENA_MAX, 4);
    SearchArgs parsed;
    if (auto stop = ParseSearch(args, parsed)) return *stop;
    if (ValidateQuery(parsed.query)) {
        ReportRefusedQuery();
        return kExitRefused;
    }
    if (parsed.recursive && !ExpandFolders(parsed.files)) return kExitTrouble;
    // The names as typed are needed only by grep's forms.
    std::vector<std::string> given;
    if (parsed.grepForm()) given = parsed.files;
    auto inputs = InputFiles::OpenNames(kCommand, std::move(parsed.files));
    if (!inputs) return kExitTrouble;
    parsed.files = inputs->TakeNames();
    if (parsed.grepForm()) return RunGrepForm(parsed, given);
    if (!parsed.results.empty()) {
        if (auto failure = SearchFileNamesToFile(parsed.query, parsed.files, parsed.results))
            return ReportFailure(*failure, parsed.results);
        return kExitRan;
    }
    StdoutSink sink;
    SearchOptions options;
    if (struct stat out {}; ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode))
        options.resultsFile = std::pair{out.st_dev, out.st_ino};
    // The sections before a file that stopped the run go out before the
    // message that names it.
    auto failure = SearchFileNames(parsed.query, parsed.files, sink, options);
    auto flushed = sink.Flush();
    if (!failure && flushed) failure = SearchFailure{SearchFailure::Kind::kResultsFile, std::move(*flushed)};
    if (failure) return ReportFailure(*failure, {});
    return kExitRan;
}

}  // namespace orvanta::cli
