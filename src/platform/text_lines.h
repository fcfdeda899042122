#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Line ends: files end every line with CR LF; reading accepts CR, CR LF and a
// lone LF. A text box holds "\n" line breaks; these helpers are the one place
// that converts between the two.
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

inline constexpr std::string_view kCrLf = "\r\n";

// Lines as a line-reading loop sees them: a final line without an end is still
// a line; an empty text gives no lines.
std::vector<std::string> ReadLines(std::string_view bytes);

// Every line followed by CR LF.
std::string WriteLines(const std::vector<std::string>& lines);

// File bytes to text-box text: CR LF, CR and LF all become "\n".
std::string FileToBoxText(std::string_view bytes);
// Text-box text to file bytes: "\n" becomes CR LF.
std::string BoxToFileText(std::string_view text);

// Text without its leading and trailing blanks (space characters only):
// blanks inside a value belong to it ("CR 6512"). Inline: reading a report
// line trims a dozen columns.
inline std::string_view TrimBlanks(std::string_view text) {
    std::size_t first = 0, end = text.size();
    while (first < end && text[first] == ' ') ++first;
    while (end > first && text[end - 1] == ' ') --end;
    return text.substr(first, end - first);
}

}  // namespace orvanta
