#pragma once
// Lines of file bytes as views, without copying: a line ends at CR (an LF
// right after it skipped) or at a lone LF; a last line without an end is
// still a line, and empty bytes hold no lines.
#include <cstddef>
#include <cstring>
#include <string_view>

namespace orvanta {

// Calls visit(line, lineNumber) for each line, numbers counted from 1.
template <class Visit>
void ForEachLine(std::string_view bytes, Visit&& visit) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* start = begin;
    std::size_t number = 0;
    while (start < end) {
        const auto left = static_cast<std::size_t>(end - start);
        const char* lf = static_cast<const char*>(std::memchr(start, '\n', left));
        const char* stop = lf ? lf : end;
        // A CR ends the line before any LF does.
        const char* cr = static_cast<const char*>(std::memchr(start, '\r', static_cast<std::size_t>(stop - start)));
        const char* lineEnd = cr ? cr : stop;
        visit(std::string_view(start, static_cast<std::size_t>(lineEnd - start)), ++number);
        if (cr) start = (cr + 1 < end && cr[1] == '\n') ? cr + 2 : cr + 1;
        else start = lf ? lf + 1 : end;
    }
}

}  // namespace orvanta
