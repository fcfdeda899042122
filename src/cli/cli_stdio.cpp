// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_stdio.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

#include "cli/cli.h"
#include "platform/csv.h"

namespace orvanta::cli {
namespace {

std::string CodePointName(char32_t code) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    return name;
}

// The bytes of the index-th character of well-formed UTF-8.
std::string_view CharacterAt(std::string_view utf8, std::size_t index) {
    auto continues = [&](std::size_t at) { return (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80; };
    std::size_t start = 0;
    for (std::size_t seen = 0; start < utf8.size(); ++start)
        if (!continues(start) && seen++ == index) break;
    std::size_t end = start + 1;
    while (end < utf8.size() && continues(end)) ++end;
    return utf8.substr(start, end - start);
}

// Standard input into file, in blocks, so a long logbook is never held whole.
std::optional<std::string> CopyStandardInput(const std::filesystem::path& file) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return std::generic_category().message(errno);
    char block[1 << 16];
    std::optional<std::string> failure;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, block, sizeof block);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = std::generic_category().message(errno);
            break;
        }
        if (std::fwrite(block, 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n)) {
            failure = std::generic_category().message(errno);
            break;
        }
    }
    if (std::fclose(out) != 0 && !failure) failure = std::generic_category().message(errno);
    return failure;
}

}  // namespace

std::optional<std::filesystem::path> InputFiles::SpoolStandardInput(std::string_view command) {
    if (!spoolFolder_.empty()) {
        UsageError(command, "standard input ('-') can be read only once");
        return std::nullopt;
    }
    std::error_code ec;
    std::string folder = (std::filesystem::temp_directory_path(ec) / "orvanta-cli-stdin.XXXXXX").string();
    if (ec || !::mkdtemp(folder.data())) {
        ReportError(command, "cannot read standard input: no temporary folder: " +
                                 std::generic_category().message(ec ? ec.value() : errno));
        return std::nullopt;
    }
    spoolFolder_ = folder;
    std::filesystem::path copy = spoolFolder_ / std::string(kStandardStream);
    if (auto failure = CopyStandardInput(copy)) {
        ReportError(command, "cannot read standard input: " + *failure);
        return std::nullopt;
    }
    return copy;
}

std::optional<InputFiles> InputFiles::Open(std::string_view command, std::vector<std::filesystem::path> names) {
    InputFiles files;
    files.paths_.reserve(names.size());
    for (std::filesystem::path& name : names) {
        if (!IsStandardStream(name.native())) {
            files.paths_.push_back(std::move(name));
            continue;
        }
        auto copy = files.SpoolStandardInput(command);
        if (!copy) return std::nullopt;
        files.paths_.push_back(std::move(*copy));
    }
    return files;
}

std::optional<InputFiles> InputFiles::OpenNames(std::string_view command, std::vector<std::string> names) {
    InputFiles files;
    for (std::string& name : names) {
        if (!IsStandardStream(name)) continue;
        auto copy = files.SpoolStandardInput(command);
        if (!copy) return std::nullopt;
        name = copy->native();
    }
    files.names_ = std::move(names);
    return files;
}

InputFiles::InputFiles(InputFiles&& other) noexcept
    : paths_(std::move(other.paths_)), names_(std::move(other.names_)), spoolFolder_(std::move(other.spoolFolder_)) {
    other.spoolFolder_.clear();
}

InputFiles::~InputFiles() {
    if (spoolFolder_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(spoolFolder_, ec);
}

std::optional<std::string> ReportTextArgument(std::string_view command, std::string_view what, std::string_view arg) {
    if (!IsUtf8(arg)) return std::string(arg);
    Utf8Error bad;
    if (auto bytes = Cp1252FromUtf8(arg, &bad)) return bytes;
    ReportError(command, std::string(what) + " '" + std::string(arg) + "' holds " + std::string(CharacterAt(arg, bad.index)) + " (" +
                             CodePointName(bad.code) + "), which a report file cannot hold");
    return std::nullopt;
}

std::string TerminalLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
        out += text[at];
    }
    return out;
}

}  // namespace orvanta::cli
