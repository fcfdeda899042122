#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The shell's conventions for orvanta-cli's files and arguments: "-" names
// standard input among the files read and standard output as the file
// written; arguments come as UTF-8 and mean the Windows-1252 characters of
// the report files; text for the terminal ends its lines with LF.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::cli {

inline constexpr std::string_view kStandardStream = "-";

inline bool IsStandardStream(std::string_view name) { return name == kStandardStream; }

// The files a command reads, with "-" standing for standard input. The
// engines read files by name, so standard input is first copied whole into a
// file named "-" in a folder of its own (a section or table then names it
// "-" as it was given); the folder goes when this does.
class InputFiles {
public:
    // Reports on standard error and returns nullopt when "-" is given twice
    // or standard input cannot be read.
    static std::optional<InputFiles> Open(std::string_view command, std::vector<std::filesystem::path> names);
    // The same for names kept as strings (the search: tens of thousands of
    // fs::path names hold three times the memory); TakeNames has them.
    static std::optional<InputFiles> OpenNames(std::string_view command, std::vector<std::string> names);
    InputFiles(InputFiles&& other) noexcept;
    InputFiles& operator=(InputFiles&&) = delete;
    InputFiles(const InputFiles&) = delete;
    ~InputFiles();

    // In the order given; "-" is the copy of standard input.
    const std::vector<std::filesystem::path>& paths() const { return paths_; }
    // The same, moved out (tens of thousands of paths are costly to copy);
    // the copy of standard input stays until this is destroyed.
    std::vector<std::filesystem::path> TakePaths() { return std::move(paths_); }
    std::vector<std::string> TakeNames() { return std::move(names_); }

private:
    InputFiles() = default;
    // The copy of standard input, made once; nullopt after saying why not.
    std::optional<std::filesystem::path> SpoolStandardInput(std::string_view command);
    std::vector<std::filesystem::path> paths_;
    std::vector<std::string> names_;
    std::filesystem::path spoolFolder_;  // empty when standard input was not named
};

// An argument as the Windows-1252 bytes a report file holds: UTF-8 is
// converted; bytes that are not UTF-8 are taken as they are (Windows-1252
// already). A character the code page lacks is named on standard error
// (what says which argument it was) and gives nullopt: the usage error's
// exit code then ends the command.
std::optional<std::string> ReportTextArgument(std::string_view command, std::string_view what, std::string_view arg);

// Every CR LF as LF: the text a command prints for the terminal, unless
// --crlf asks for the line ends of the program's files.
std::string TerminalLineEnds(std::string_view text);

}  // namespace orvanta::cli
