#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The search run: a query over a list of files, writing one results section
// per file, in list order, to a sink. Each section is
//   Search Query in File: <name as the file list shows it>
//   Searched For:
//   <rendered query>
//   ----------------------------------------------- (47 hyphens)
//   <every selected line, unchanged>
// each line ended by CR LF, sections back to back. Files are read once, in
// blocks, and searched in parallel, a large file in ranges on several
// threads; each section is still written whole and in the order given.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/mapped_output.h"
#include "search/query.h"

namespace orvanta {

inline constexpr std::string_view kResultsFileName = "OV10-SRC.TXT";
inline constexpr std::string_view kSectionFileLine = "Search Query in File: ";
inline constexpr std::string_view kSectionSearchedFor = "Searched For:";
inline constexpr std::string_view kSectionRule = "-----------------------------------------------";
inline constexpr std::string_view kWhichFilesCleared = "*.TXT";

// Messages of the output choice.
inline constexpr std::string_view kBadSaveName = "Bad File Name for 'Save to File:' text box.";
inline constexpr std::string_view kNoOutputChosen = "Please select a file to search.";

// A Save to File name is taken as typed when it has more than four
// characters (so ".TXT" alone is refused); it need not end in ".TXT".
bool SaveNameAccepted(std::string_view name);

// The four header lines of one file's section, CR LF after each.
std::string SectionHeader(std::string_view fileName, std::string_view renderedQuery);

// A file the threads of a run may lay their pieces into themselves, each at
// the place the run's writer reserved for it in turn; name is what its
// failures name.
struct PlacedOutput {
    MappedOutput& output;
    std::string_view name;
};

// Where the results go. Write returns an error naming the file and the reason
// when the bytes could not be written.
class ResultsSink {
public:
    virtual ~ResultsSink() = default;
    virtual std::optional<FileError> Write(std::string_view bytes) = 0;
    // Asked for by a parallel run when it has a large piece to write: from
    // then on the pieces go into the output that gives, after what Write
    // took. None by default (then they go through Write).
    virtual std::optional<PlacedOutput> Placed() { return std::nullopt; }
};

// Collects the results in memory.
class StringSink : public ResultsSink {
public:
    std::optional<FileError> Write(std::string_view bytes) override;
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Appends to a file, creating it when missing. Rollback cuts the file back to
// the length it had when opened, so a run that fails adds nothing.
class AppendFileSink : public ResultsSink {
public:
    static std::unique_ptr<AppendFileSink> Open(const fs::path& file, FileError* error = nullptr);
    ~AppendFileSink() override;
    AppendFileSink(const AppendFileSink&) = delete;
    AppendFileSink& operator=(const AppendFileSink&) = delete;

    std::optional<FileError> Write(std::string_view bytes) override;
    // Writes what is still buffered and closes; the error when that failed.
    std::optional<FileError> Close();
    void Rollback();

private:
    AppendFileSink(fs::path file, int fd, long long startLength);
    std::optional<FileError> Flush();
    std::optional<FileError> WriteOut(std::string_view bytes);
    fs::path file_;
    int fd_ = -1;
    long long startLength_ = 0;
    std::string pending_;  // written in large blocks, not one call per section
};

struct SearchOptions {
    unsigned threads = 0;  // files searched at once; 0: one per processor this process may use, at most 16
    // A file longer than one and a half ranges is searched in ranges of this
    // many bytes, each on the next free thread; 0: 256 KB.
    std::size_t rangeBytes = 0;
    std::size_t readBytes = 0;  // bytes asked for by each read; 0: 32 KB
    // The regular file the results go to, by device and inode: met among the
    // files to search it cannot be read (kResultsAmongSearched), as read
    // while it grows it would fill itself with its own lines.
    std::optional<std::pair<dev_t, ino_t>> resultsFile = std::nullopt;
};

// Why a run stopped: a file to search that could not be read, or the results
// file that could not be opened or written. error names the file.
struct SearchFailure {
    enum class Kind { kSearchedFile, kResultsFile };
    Kind kind = Kind::kSearchedFile;
    FileError error;
};

// The message that tells the user which file stopped the run and why.
std::string SearchFailureMessage(const SearchFailure& failure);

// Searches files in order and writes their sections to sink; a section's name
// is the file name without its folder. Stops at the first failed write, and
// returns why; the sections of the files before it have been written by then.
// A file that cannot be read stops the run the same way, unless skipped is
// given: then it gets no section, its error is added to skipped (in list
// order) and the run goes on. No file at all writes nothing.
std::optional<SearchFailure> SearchFiles(const Query& query, const std::vector<fs::path>& files, ResultsSink& sink,
                                         const SearchOptions& options = {},
                                         std::vector<FileError>* skipped = nullptr);

// The whole run into a results file: opened for appending (created when
// missing), the sections staged and appended in one step at the end; on any
// failure the file is cut back to what it held before, so a stopped run
// never leaves a partial result that looks complete. A results file that is
// also one of files is refused (kResultsAmongSearched).
inline constexpr std::string_view kResultsAmongSearched = "it is also one of the files to search";
std::optional<SearchFailure> SearchToFile(const Query& query, const std::vector<fs::path>& files,
                                          const fs::path& resultsFile, const SearchOptions& options = {},
                                          std::vector<FileError>* skipped = nullptr);

// The same two with the files named as open(2) takes them: tens of
// thousands of fs::path names hold three times the memory.
std::optional<SearchFailure> SearchFileNames(const Query& query, const std::vector<std::string>& files,
                                             ResultsSink& sink, const SearchOptions& options = {},
                                             std::vector<FileError>* skipped = nullptr);
std::optional<SearchFailure> SearchFileNamesToFile(const Query& query, const std::vector<std::string>& files,
                                                   const fs::path& resultsFile, const SearchOptions& options = {},
                                                   std::vector<FileError>* skipped = nullptr);

}  // namespace orvanta
