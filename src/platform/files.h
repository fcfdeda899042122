#pragma once
// File-system services: names matched without regard to letter case, listing
// and deleting by DOS pattern, whole-file reads and atomic whole-file writes.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

namespace fs = std::filesystem;

// The entry of folder whose name equals name ignoring case (the first in name
// order when several do), else folder / name as given.
fs::path ResolveName(const fs::path& folder, std::string_view name);

// Resolves each component of a relative path in turn ("ROS/cr.ros").
fs::path ResolvePath(const fs::path& folder, std::string_view relative);

// Regular files of folder matching a DOS pattern, sorted by name.
std::vector<std::string> ListMatching(const fs::path& folder, std::string_view pattern);

struct FileError {
    std::string file;
    std::string reason;
    std::string Message() const { return file + ": " + reason; }
};

// Deletes every file of folder matching pattern; the first failure is returned.
std::optional<FileError> DeleteMatching(const fs::path& folder, std::string_view pattern);

std::optional<std::string> ReadWholeFile(const fs::path& file, FileError* error = nullptr);

// Writes to a temporary file in the same folder and renames it over the
// target, so a failed save never leaves a half-written file.
std::optional<FileError> WriteFileAtomic(const fs::path& file, std::string_view bytes);

// Text after the last "/" or "\".
std::string BareFileName(std::string_view path);

}  // namespace orvanta
