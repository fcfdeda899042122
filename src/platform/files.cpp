#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp1252.h"
#include "platform/wildcard.h"

namespace orvanta {
namespace {

std::vector<std::string> SortedEntries(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ErrnoText(int err) { return std::strerror(err); }

}  // namespace

fs::path ResolveName(const fs::path& folder, std::string_view name) {
    const std::string wanted = Cp1252Upper(name);
    for (const auto& entry : SortedEntries(folder))
        if (Cp1252Upper(entry) == wanted) return folder / entry;
    return folder / std::string(name);
}

fs::path ResolvePath(const fs::path& folder, std::string_view relative) {
    fs::path current = folder;
    for (const auto& part : fs::path(std::string(relative))) {
        const std::string s = part.string();
        if (s.empty() || s == "/") continue;
        current = ResolveName(current, s);
    }
    return current;
}

std::vector<std::string> ListMatching(const fs::path& folder, std::string_view pattern) {
    std::vector<std::string> out;
    for (const auto& name : SortedEntries(folder)) {
        std::error_code ec;
        if (fs::is_regular_file(folder / name, ec) && DosMatch(pattern, name)) out.push_back(name);
    }
    return out;
}

std::optional<FileError> DeleteMatching(const fs::path& folder, std::string_view pattern) {
    std::optional<FileError> first;
    for (const auto& name : ListMatching(folder, pattern)) {
        std::error_code ec;
        fs::remove(folder / name, ec);
        if (ec && !first) first = FileError{(folder / name).string(), ec.message()};
    }
    return first;
}

std::optional<std::string> ReadWholeFile(const fs::path& file, FileError* error) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        if (error) *error = {file.string(), ErrnoText(errno)};
        return std::nullopt;
    }
    std::string data;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
    bool failed = std::ferror(f);
    int err = errno;
    std::fclose(f);
    if (failed) {
        if (error) *error = {file.string(), ErrnoText(err)};
        return std::nullopt;
    }
    return data;
}

std::optional<FileError> WriteFileAtomic(const fs::path& file, std::string_view bytes) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::string pattern = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return FileError{file.string(), ErrnoText(errno)};
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(pattern.c_str());
        return FileError{file.string(), ErrnoText(err)};
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        done += static_cast<std::size_t>(w);
    }
    if (::fsync(fd) != 0) return fail(errno);
    // Keep the permissions of the file being replaced; a new file gets the
    // usual ones for the user's umask.
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(pattern.c_str());
        return FileError{file.string(), ErrnoText(err)};
    }
    if (std::rename(pattern.c_str(), file.c_str()) != 0) {
        int err = errno;
        ::unlink(pattern.c_str());
        return FileError{file.string(), ErrnoText(err)};
    }
    return std::nullopt;
}

std::string BareFileName(std::string_view path) {
    auto pos = path.find_last_of("/\\");
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

}  // namespace orvanta
