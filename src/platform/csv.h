#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// CSV for spreadsheets: RFC 4180 (fields separated by commas, a field quoted
// when it holds a comma, a double quote, CR or LF, quotes inside doubled,
// every row ended by CR LF), UTF-8 without a byte order mark, a header row
// first; the formats that use it write dates as ISO 8601 (1997-03-27). The program's own texts are
// Windows-1252 bytes; they are converted on the way out and back in.
// Reading goes through libcsv.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>


namespace orvanta {

inline constexpr std::string_view kCsvExtension = ".csv";

// Windows-1252 bytes as UTF-8, losslessly (see platform/cp1252.h).
std::string Utf8FromCp1252(std::string_view bytes);

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view bytes);

// UTF-8 as Windows-1252; empty when the text is not UTF-8 or holds a
// character the code page cannot hold (*bad then tells which, in code
// points from the start).
struct Utf8Error {
    std::size_t index = 0;
    char32_t code = 0;    // 0 when the bytes were not UTF-8 at all
};
std::optional<std::string> Cp1252FromUtf8(std::string_view utf8, Utf8Error* bad = nullptr);

// One field, quoted only when it must be. text is UTF-8.
std::string CsvField(std::string_view text);
// Fields joined by commas and ended by CR LF.
std::string CsvRow(const std::vector<std::string>& fields);

// A row of Windows-1252 cells, converted to UTF-8 and quoted straight into
// csv: the statistics export rows by the hundred thousand.
void AppendCp1252Row(const std::vector<std::string>& cells, std::string& csv);

// The rows of a CSV text (UTF-8 or not: the bytes of each field as they
// stand; a leading UTF-8 byte order mark is dropped). Rows keep their field
// count, so an empty field stays; a line with nothing at all on it is no row
// (libcsv skips it). Empty, with the parser's reason, when the
// text is not CSV (a quote left open, say).
using CsvRows = std::vector<std::vector<std::string>>;
std::optional<CsvRows> ReadCsv(std::string_view bytes, std::string* reason = nullptr);

}  // namespace orvanta
