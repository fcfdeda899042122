// SPDX-License-Identifier: GPL-3.0-or-later
// orvanta-cli: search, replace and convert report files without the windows.
#include <cerrno>
#include <limits>
#include <string>
#include <unistd.h>

#include "app/command_line.h"
#include "cli/cli.h"

namespace orvanta::cli {
namespace {

constexpr std::string_view kProgramHelp =
    "Usage: orvanta-cli COMMAND [ARGUMENT]...\n"
    "Search, replace, convert and sum up Orvanta report files and rosters.\n"
    "\n"
    "Commands:\n"
    "  search    print the lines of report files that a query selects\n"
    "  replace   apply up to five search-and-replace pairs to report files\n"
    "  oslist    print a report file as a list grouped by date, place and train\n"
    "  html      save a report file as an HTML page\n"
    "  stats     sum up the sightings of report files: tables by month, railroad,\n"
    "            model, builder, place and year of build, first sightings\n"
    "  csv       print the report lines of report files as CSV\n"
    "  roster    export a roster file as CSV, or import one from CSV\n"
    "\n"
    "Options:\n"
    "  -h, --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "Run 'orvanta-cli COMMAND --help' for the arguments of a command. A file\n"
    "named '-' is standard input, and '-o -' writes to standard output; text\n"
    "arguments are read as UTF-8.\n"
    "Exit status: 0 when the command ran, 1 when the query or document was\n"
    "refused, 2 on a usage error or a file that could not be read or written.\n";

struct Command {
    std::string_view name;
    int (*run)(const Args&);
};

constexpr Command kCommands[] = {
    {"search", RunSearch},
    {"replace", RunReplace},
    {"oslist", RunOsList},
    {"html", RunHtml},
    {"stats", RunStats},
    {"csv", RunCsv},
    {"roster", RunRoster},
};

int ProgramUsageError(std::string_view problem) {
    std::string text(kProgram);
    text += ": ";
    text += problem;
    text += "\nTry 'orvanta-cli --help' for more information.\n";
    WriteAll(STDERR_FILENO, text);
    return kExitTrouble;
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool IsHelp(std::string_view arg) { return arg == "-h" || arg == "--help"; }

int ShowHelp(std::string_view text) { return WriteAll(STDOUT_FILENO, text) ? kExitRan : kExitTrouble; }

void ReportError(std::string_view command, std::string_view text) {
    std::string line(kProgram);
    line += ' ';
    line += command;
    line += ": ";
    line += text;
    if (!line.ends_with('\n')) line += '\n';
    WriteAll(STDERR_FILENO, line);
}

int UsageError(std::string_view command, std::string_view problem) {
    ReportError(command, std::string(problem) + "\nTry 'orvanta-cli " + std::string(command) +
                             " --help' for more information.\n");
    return kExitTrouble;
}

std::optional<std::string_view> OptionValue(const Args& args, std::size_t& at, std::string_view shortName,
                                            std::string_view longName, bool& matched) {
    const std::string_view arg = args[at];
    matched = true;
    if ((!shortName.empty() && arg == shortName) || arg == longName) {
        if (at + 1 == args.size()) return std::nullopt;
        at += 2;
        return args[at - 1];
    }
    if (arg.starts_with(longName) && arg.size() > longName.size() && arg[longName.size()] == '=') {
        ++at;
        return arg.substr(longName.size() + 1);
    }
    matched = false;
    return std::nullopt;
}

int UnknownOption(std::string_view command, std::string_view arg) {
    return UsageError(command, "unrecognized option '" + std::string(arg) + "'");
}

std::optional<int> TakeValueOption(std::string_view command, const Args& args, std::size_t& at,
                                   std::initializer_list<ValueOption> options) {
    const std::string_view arg = args[at];
    for (const ValueOption& option : options) {
        bool matched = false;
        if (auto value = OptionValue(args, at, option.shortName, option.longName, matched)) {
            *option.value = value;
            return std::nullopt;
        }
        if (matched)
            return UsageError(command, "option '" + std::string(option.longName) + "' requires " +
                                           std::string(option.valueName));
    }
    return UnknownOption(command, arg);
}

std::optional<int> WalkArguments(const Args& args, std::size_t start, std::string_view help,
                                 const std::function<void(std::string_view)>& operand,
                                 const std::function<std::optional<int>(std::string_view, std::size_t&)>& option) {
    bool optionsEnded = false;
    for (std::size_t at = start; at < args.size();) {
        const std::string_view arg = args[at];
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            operand(arg);
            ++at;
        } else if (arg == "--") {
            optionsEnded = true;
            ++at;
        } else if (IsHelp(arg)) {
            return ShowHelp(help);
        } else if (auto code = option(arg, at)) {
            return code;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ReadInput(std::string_view command, const std::string& file, std::size_t maxBytes) {
    FileError error;
    auto read = ReadFileLimited(file, maxBytes, &error, Streams::kRead);
    if (read && read->longer) {
        error = {file, TooLargeReason(maxBytes)};
        read.reset();
    }
    if (!read) {
        ReportError(command, "cannot read " + error.Message());
        return std::nullopt;
    }
    return std::move(read->bytes);
}

std::optional<std::size_t> ReadByteSize(std::string_view text) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0 || digits > 15) return std::nullopt;
    std::size_t value = 0;
    for (char c : text.substr(0, digits)) value = value * 10 + static_cast<std::size_t>(c - '0');
    std::string unit;
    for (char c : text.substr(digits)) unit += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (unit.size() == 2 && unit[1] == 'B') unit.pop_back();
    int shift = 0;
    if (unit == "K") shift = 10;
    else if (unit == "M") shift = 20;
    else if (unit == "G") shift = 30;
    else if (unit == "T") shift = 40;
    else if (!unit.empty()) return std::nullopt;
    // 15 digits and the largest unit still fit 64 bits only when small enough.
    if (value == 0 || value > (std::numeric_limits<std::size_t>::max() >> shift)) return std::nullopt;
    return value << shift;
}

bool OutputIsAnInput(std::string_view command, std::string_view output, const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs) {
        if (!SameRegularFile(std::string(output), input)) continue;
        ReportError(command, std::string(output) + " is also a file to read (" + input +
                                 "); the output must be another file.");
        return true;
    }
    return false;
}

}  // namespace orvanta::cli

int main(int argc, char** argv) {
    using namespace orvanta::cli;
    if (argc < 2) return ProgramUsageError("missing command");
    const std::string_view first = argv[1];
    if (IsHelp(first)) return ShowHelp(kProgramHelp);
    if (first == "--version") return ShowHelp(orvanta::VersionText(kProgram));
    const Args args(argv + 2, argv + argc);
    for (const Command& command : kCommands)
        if (command.name == first) return command.run(args);
    if (first.starts_with('-')) return ProgramUsageError("unrecognized option '" + std::string(first) + "'");
    return ProgramUsageError("unknown command '" + std::string(first) + "'");
}
