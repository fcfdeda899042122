// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/staged_results.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace orvanta {
namespace {

FileError ErrnoError(const fs::path& file, int err) { return {file.string(), std::generic_category().message(err)}; }

int OpenUnnamed(const fs::path& folder) { return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); }

// Holds the signals that end a run from the keyboard or the session back
// for as long as it lives.
class HeldSignals {
public:
    HeldSignals() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t before_;
};

}  // namespace

std::unique_ptr<StagedResults> StagedResults::Open(const fs::path& resultsFile, FileError* error) {
    const fs::path folder = resultsFile.has_parent_path() ? resultsFile.parent_path() : fs::path(".");
    int fd = OpenUnnamed(folder);
    if (fd < 0) fd = OpenUnnamed(fs::temp_directory_path());
    if (fd < 0) {
        // A named file, unlinked at once, where no unnamed one can be made.
        std::string name = (fs::temp_directory_path() / "orvanta-XXXXXX").string();
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) ::unlink(name.c_str());
    }
    if (fd < 0) {
        if (error) *error = ErrnoError(resultsFile, errno);
        return nullptr;
    }
    return std::unique_ptr<StagedResults>(new StagedResults(resultsFile, fd));
}

StagedResults::~StagedResults() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<FileError> StagedResults::Write(std::string_view bytes) {
    if (const int err = WriteAllBytes(fd_, bytes)) return ErrnoError(name_, err);
    return std::nullopt;
}

std::optional<FileError> StagedResults::AppendTo(AppendFileSink& results) {
    const HeldSignals held;
    std::string block(1 << 20, '\0');
    std::optional<FileError> failure;
    for (off_t at = 0; !failure;) {
        const ssize_t n = ::pread(fd_, block.data(), block.size(), at);
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = ErrnoError(name_, errno);
            break;
        }
        if (n == 0) break;
        at += n;
        failure = results.Write(std::string_view(block.data(), static_cast<std::size_t>(n)));
    }
    if (!failure) failure = results.Close();
    if (failure) results.Rollback();
    return failure;
}

}  // namespace orvanta
