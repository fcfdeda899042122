#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// File-system services: names matched without regard to letter case, listing
// and deleting by DOS pattern, whole and bounded file reads and atomic
// whole-file writes.
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

namespace fs = std::filesystem;

// The entry of folder whose name equals name ignoring case (the first in name
// order when several do), else folder / name as given.
fs::path ResolveName(const fs::path& folder, std::string_view name);

// The names of folder's entries in upper case: one listing to tell many
// names apart, where ResolveName reads the folder once per name.
std::set<std::string> UpperCaseEntries(const fs::path& folder);

// Resolves each component of a relative path in turn ("ROS/cr.ros").
fs::path ResolvePath(const fs::path& folder, std::string_view relative);

// Regular files of folder matching a DOS pattern, sorted by name.
std::vector<std::string> ListMatching(const fs::path& folder, std::string_view pattern);

struct FileError {
    std::string file;
    std::string reason;
    // The new bytes are in place already; only flushing the folder after the
    // rename failed, so a crash now might bring the old file back.
    bool replaced = false;
    std::string Message() const { return file + ": " + reason; }
};

// What a failed save tells the user: "cannot write FILE: reason", or, when
// the file was replaced but its folder could not be flushed, that.
std::string WriteFailureText(const FileError& error);

// The reason given for a device or FIFO where a file was wanted.
inline constexpr std::string_view kNotRegularReason = "is not a regular file";
// That, or the system's own words for a folder (st_mode of the file).
std::string NotRegularReason(unsigned mode);

// The most one file read for the statistics or an export may hold unless
// the user says otherwise: a device or a file that keeps growing would
// otherwise be read until memory runs out.
inline constexpr std::size_t kDefaultMaxFileBytes = std::size_t{1} << 30;

// "1 GB", "512 MB", "640 KB", "100 bytes": the largest unit that divides it.
std::string ByteSizeText(std::size_t bytes);

// The reason for a file larger than limit.
std::string TooLargeReason(std::size_t limit);

// Deletes every file of folder matching pattern; the first failure is returned.
std::optional<FileError> DeleteMatching(const fs::path& folder, std::string_view pattern);

std::optional<std::string> ReadWholeFile(const fs::path& file, FileError* error = nullptr);

struct LimitedRead {
    std::string bytes;    // at most the bytes asked for
    bool longer = false;  // the file held more than that
};

// What a read does with a file that is not a regular one. A window refuses
// it (a FIFO with no writer would hang it, and a device is no document); the
// command line reads it as a stream, as a shell user means by "<(...)".
enum class Streams { kRefuse, kRead };

// Reads at most maxBytes bytes in one pass, and one more to tell a file that
// just fits from a longer one. What a size check said beforehand does not
// count: the file may have grown since, and a huge one is never held whole.
std::optional<LimitedRead> ReadFileLimited(const fs::path& file, std::size_t maxBytes, FileError* error = nullptr,
                                           Streams streams = Streams::kRefuse);

// Reads a whole file into buffer, reusing its storage, for runs that read
// many files one after another: one allocation sized by the file, then as
// many reads as it takes to reach the end (the file may have grown since it
// was measured). Safe to call from several threads at once. On failure the
// buffer is empty. More than maxBytes is a failure (TooLargeReason), however
// the file grows; FIFOs and devices are read as streams.
std::optional<FileError> ReadFileInto(const fs::path& file, std::string& buffer,
                                      std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// Writes to a temporary file and renames it over the target, so a failed
// save never leaves a half-written file and a power cut leaves the old file
// or the new one. A symbolic link (or a chain of them) stays: the file it
// points to is replaced, in that file's own folder, and created when missing.
// The replaced file's permission bits and, where the process may set it, its
// owner are kept; a new file gets the umask's. Other hard links to the old
// file keep the old text.
std::optional<FileError> WriteFileAtomic(const fs::path& file, std::string_view bytes);

// Writes all of bytes to fd, again after a short write or a signal; the
// errno of a failed write, else 0.
int WriteAllBytes(int fd, std::string_view bytes);

// An output named on the command line: a character device or a FIFO (behind
// any link) is written to as it is, as "-o /dev/null" or a pipe means;
// anything else as WriteFileAtomic writes it.
std::optional<FileError> WriteOutputFile(const fs::path& file, std::string_view bytes);

// Whether two names are one regular file on disk (the same device and
// inode: a link, another spelling of the path).
bool SameRegularFile(const fs::path& a, const fs::path& b);

// Whether an existing file (behind any link) has no write permission for
// anyone, or none for this process.
bool IsReadOnlyFile(const fs::path& file);
inline constexpr std::string_view kReadOnlyReason = "the file is read-only";

// Text after the last "/" or "\".
std::string BareFileName(std::string_view path);

}  // namespace orvanta
