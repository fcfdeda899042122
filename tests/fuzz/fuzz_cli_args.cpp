// SPDX-License-Identifier: GPL-3.0-or-later
// orvanta-cli's argument walk: argument vectors made of the tool's own
// commands, options, values and file names (and text from the input) run
// through the real commands in a folder of their own. Whatever the vector,
// nothing crashes, the exit code is 0, 1 or 2, every message is on standard
// error under the program's name, and a usage error writes nothing on
// standard output.
//
// Input parts: token choices (one byte each), then texts for the token that
// takes one, without any "/" so that no path leaves the folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "fuzz_support.h"

int OrvantaCliMain(int argc, char** argv);

extern "C" __attribute__((weak)) void __sanitizer_set_report_fd(void* fd);

// The commands run as on a machine of one processor: the argument walk is
// what is checked here, and a thread started for every file of every run
// would cost more than all the rest.
extern "C" int get_nprocs() { return 1; }

using namespace orvanta::fuzz;

namespace {

constexpr std::string_view kMarch =
    "03/27/97 Selkirk    NY Selkirk Yard  14:05 TV200        01 CR 6512   SD40-2  EMD    1977         (PC) 2\r\n"
    "03/27/97 Selkirk    NY Selkirk Yard  15:10 ML401        --  Eastbound \r\n"
    "03/28/97 albany     NY Kenwood Jct   11:40 SEAL-1       01 cr6512    GP38-2  EMD    1972          slides\r\n"
    "hand-typed note\r\n";

// The folder's files as every run starts with them.
const std::pair<const char*, std::string> kFiles[] = {
    {"REC9703.TXT", std::string(kMarch)},
    {"REC9704.TXT", "04/02/97 Harrisburg PA Enola Yard    07:45 TV9          01 NS 8800   SD70M   EMD    1995   \n"},
    {"cr.ros", std::string(kMarch.substr(0, 90)) + std::string(8400 - 90, '\0')},
    {"cr.csv", "Initials,From #,To #,Model,Built By,Built Date,Notes\r\nCR,6500,6599,SD40-2,EMD,1977,\r\n"},
};

constexpr const char* kTokens[] = {
    "search", "replace", "oslist", "html", "stats", "csv", "roster", "export", "import",
    "-h", "--help", "--version", "--", "-", "--not", "--and", "--or", "-o", "--output", "--output=", "--output=OUT.TXT",
    "--pair", "--title", "--title=", "-t", "--csv", "--table", "--table=month", "summary", "railroad", "firsts",
    "history", "coverage", "--unit", "--unit=CR6512", "--roster", "--roster=cr.ros", "--max-file-size",
    "--max-file-size=1K", "--max-file-size=0", "1G", "-n", "-H", "-c", "-r", "--recursive", "-x", "--bogus",
    "REC9703.TXT", "REC9704.TXT", "cr.ros", "cr.csv", "OUT.TXT", "page.htm", "NOSUCH.TXT", "sub", ".",
    "CR", "NS", "CR 6512", "cr 6512", "6512", "",
};
constexpr std::size_t kTokenCount = std::size(kTokens);

char gFolder[] = "/dev/shm/orvanta-fuzz-cli-XXXXXX";

// The folder goes when the process ends.
void RemoveFolder() {
    if (DIR* dir = ::opendir(gFolder)) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") ::unlink((std::string(gFolder) + "/" + name).c_str());
        }
        ::closedir(dir);
    }
    ::rmdir((std::string(gFolder) + "/sub").c_str());
    ::rmdir(gFolder);
}

struct Sandbox {
    int out = -1;
    int err = -1;
    int savedErr = -1;

    Sandbox() {
        if (!::mkdtemp(gFolder) || ::chdir(gFolder) != 0) Fail("sandbox", __FILE__, __LINE__, gFolder);
        std::atexit(RemoveFolder);
        ::mkdir("sub", 0755);
        const int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, STDIN_FILENO);
        ::close(devNull);
        out = ::memfd_create("stdout", 0);
        err = ::memfd_create("stderr", 0);
        savedErr = ::dup(STDERR_FILENO);
        // Sanitizer reports still reach the terminal while stderr is caught.
        if (__sanitizer_set_report_fd)
            __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(savedErr)));
    }

    void Reset() const {
        std::set<std::string> keep = {".", "..", "sub"};
        for (const auto& [file, bytes] : kFiles) {
            keep.insert(file);
            const int fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
                Fail("reset", __FILE__, __LINE__, file);
            ::close(fd);
        }
        if (DIR* dir = ::opendir(".")) {
            while (const dirent* entry = ::readdir(dir))
                if (!keep.count(entry->d_name)) ::unlink(entry->d_name);
            ::closedir(dir);
        }
        for (int fd : {out, err}) {
            if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) Fail("truncate", __FILE__, __LINE__, "");
        }
    }

    static std::string Read(int fd) {
        std::string bytes(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), '\0');
        if (::pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
            Fail("read back", __FILE__, __LINE__, "");
        return bytes;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Sandbox sandbox;
    const auto parts = SplitParts(AsText(data, size));
    std::vector<std::string> args = {"orvanta-cli"};
    std::size_t text = 1;
    for (unsigned char choice : parts[0].substr(0, 24)) {
        if (choice % (kTokenCount + 1) < kTokenCount) {
            args.emplace_back(kTokens[choice % (kTokenCount + 1)]);
        } else {
            std::string word(text < parts.size() ? parts[text++].substr(0, 64) : "");
            std::erase(word, '/');
            std::erase(word, '\0');
            args.push_back(word);
        }
    }
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    sandbox.Reset();
    ::dup2(sandbox.out, STDOUT_FILENO);
    ::dup2(sandbox.err, STDERR_FILENO);
    const int code = OrvantaCliMain(static_cast<int>(args.size()), argv.data());
    ::dup2(sandbox.savedErr, STDERR_FILENO);
    const std::string out = Sandbox::Read(sandbox.out);
    const std::string err = Sandbox::Read(sandbox.err);

    std::string shown;
    for (const auto& arg : args) shown += Show(arg) + " ";
    FUZZ_CHECK(code == 0 || code == 1 || code == 2, shown + "exit " + Show(code));
    // A refused query is the search form's own message box text.
    const bool refusedQuery = code == 1 && args.size() > 1 && args[1] == "search";
    // Replace tells what it changed before anything else it has to say.
    const bool replaceSummary = args.size() > 1 && args[1] == "replace" && err.starts_with("Replace changed ");
    if (!err.empty() && !refusedQuery && !replaceSummary)
        FUZZ_CHECK(err.starts_with("orvanta-cli"), shown + "\nstderr: " + Show(err));
    // Messages repeat the names given, so a name holding a line end can make
    // any message read like a usage error's.
    const bool lineEndInArgs = std::any_of(args.begin(), args.end(), [](const std::string& arg) {
        return arg.find_first_of("\r\n") != std::string::npos;
    });
    if (!lineEndInArgs && err.find("\nTry 'orvanta-cli") != std::string::npos) {
        FUZZ_CHECK_EQ(code, 2, shown + "\nstderr: " + Show(err));
        FUZZ_CHECK_EQ(out, std::string(), shown + "a usage error prints nothing on standard output");
    }
    return 0;
}
