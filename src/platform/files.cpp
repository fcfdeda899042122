// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomic_stream.h"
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

// strerror is not safe to call from several threads at once.
std::string ThreadSafeErrnoText(int err) { return std::generic_category().message(err); }

}  // namespace

fs::path ResolveName(const fs::path& folder, std::string_view name) {
    const std::string wanted = Cp1252Upper(name);
    for (const auto& entry : SortedEntries(folder))
        if (Cp1252Upper(entry) == wanted) return folder / entry;
    return folder / std::string(name);
}

std::set<std::string> UpperCaseEntries(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.insert(Cp1252Upper(it->path().filename().string()));
    return names;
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

std::optional<FileError> ReadFileInto(const fs::path& file, std::string& buffer, std::size_t maxBytes) {
    buffer.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FileError{file.string(), ThreadSafeErrnoText(errno)};
    struct stat info {};
    std::size_t capacity = 1 << 16;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        capacity = static_cast<std::size_t>(info.st_size) + 1;
    // One byte past the limit tells a file that just fits from a longer one.
    const std::size_t most = maxBytes == std::numeric_limits<std::size_t>::max() ? maxBytes : maxBytes + 1;
    capacity = std::min(capacity, most);
    std::size_t used = 0;
    buffer.resize(capacity);
    for (;;) {
        if (used > maxBytes) {
            ::close(fd);
            buffer.clear();
            buffer.shrink_to_fit();
            return FileError{file.string(), TooLargeReason(maxBytes)};
        }
        if (used == buffer.size()) buffer.resize(std::min(buffer.size() * 2, most));
        const ssize_t n = ::read(fd, buffer.data() + used, buffer.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            buffer.clear();
            return FileError{file.string(), ThreadSafeErrnoText(err)};
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    buffer.resize(used);
    return std::nullopt;
}

std::optional<std::string> ReadWholeFile(const fs::path& file, FileError* error) {
    auto read = ReadFileLimited(file, std::numeric_limits<std::size_t>::max(), error);
    if (!read) return std::nullopt;
    return std::move(read->bytes);
}

std::optional<LimitedRead> ReadFileLimited(const fs::path& file, std::size_t maxBytes, FileError* error,
                                           Streams streams) {
    auto failed = [&](int err) -> std::optional<LimitedRead> {
        if (error) *error = {file.string(), ErrnoText(err)};
        return std::nullopt;
    };
    // Not blocking, so that opening a FIFO nobody writes to returns at once.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | (streams == Streams::kRefuse ? O_NONBLOCK : 0));
    if (fd < 0) return failed(errno);
    if (streams == Streams::kRefuse) {
        struct stat info {};
        const bool known = ::fstat(fd, &info) == 0;
        if (!known || !S_ISREG(info.st_mode)) {
            const int err = errno;
            ::close(fd);
            if (!known) return failed(err);
            if (error) *error = {file.string(), NotRegularReason(info.st_mode)};
            return std::nullopt;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    const std::size_t wanted = maxBytes == std::numeric_limits<std::size_t>::max() ? maxBytes : maxBytes + 1;
    std::string data;
    char buffer[65536];
    while (data.size() < wanted) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, wanted - data.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return failed(err);
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    LimitedRead read;
    read.longer = data.size() > maxBytes;
    if (read.longer) data.resize(maxBytes);
    read.bytes = std::move(data);
    return read;
}

std::optional<FileError> WriteFileAtomic(const fs::path& file, std::string_view bytes) {
    AtomicFileStream out(file);
    out.write(bytes);
    return out.commit();
}

int WriteAllBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

std::optional<FileError> WriteOutputFile(const fs::path& file, std::string_view bytes) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)))
        return WriteFileAtomic(file, bytes);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return FileError{file.string(), ErrnoText(errno)};
    if (const int err = WriteAllBytes(fd, bytes)) {
        ::close(fd);
        return FileError{file.string(), ErrnoText(err)};
    }
    if (::close(fd) != 0) return FileError{file.string(), ErrnoText(errno)};
    return std::nullopt;
}

bool SameRegularFile(const fs::path& a, const fs::path& b) {
    struct stat first {}, second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && S_ISREG(first.st_mode) &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string NotRegularReason(unsigned mode) {
    return S_ISDIR(mode) ? ErrnoText(EISDIR) : std::string(kNotRegularReason);
}

std::string WriteFailureText(const FileError& error) {
    if (!error.replaced) return "cannot write " + error.Message();
    return error.file + " was replaced, but its folder could not be flushed (" + error.reason +
           "), so a crash now might undo it";
}

std::string ByteSizeText(std::size_t bytes) {
    constexpr std::pair<std::size_t, std::string_view> kUnits[] = {
        {std::size_t{1} << 40, "TB"}, {std::size_t{1} << 30, "GB"}, {std::size_t{1} << 20, "MB"}, {1024, "KB"}};
    for (const auto& [size, name] : kUnits)
        if (bytes >= size && bytes % size == 0) return std::to_string(bytes / size) + " " + std::string(name);
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string TooLargeReason(std::size_t limit) {
    return "larger than " + ByteSizeText(limit) + ", the most one file may hold here";
}

bool IsReadOnlyFile(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return (st.st_mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0;
}

std::string BareFileName(std::string_view path) {
    auto pos = path.find_last_of("/\\");
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

}  // namespace orvanta
