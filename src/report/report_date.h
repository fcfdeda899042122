#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Report dates, mm/dd/yy, and times, hh:mm, as the report entry form writes them.
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const CivilDate&) const = default;
};

// A digit of a report line's dates, times and numbers (ASCII only).
inline bool IsReportDigit(char c) { return c >= '0' && c <= '9'; }

// The number the two digits at text[at] and text[at + 1] make; -1 when they
// are not both digits.
int TwoDigitsAt(std::string_view text, std::size_t at);

// The date an eight-character mm/dd/yy text names; two-digit years 30 to 99
// are 1930 to 1999, 00 to 29 are 2000 to 2029. nullopt when it names none.
std::optional<CivilDate> ReadReportDate(std::string_view text);

// Whether text is a report time: hh:mm from 00:00 to 23:59.
bool IsReportTime(std::string_view text);

// 1 Monday .. 7 Sunday.
int DayOfWeek(const CivilDate& date);

// "Monday" .. "Sunday" for 1 .. 7: the program speaks English whatever the
// locale, so its weekdays do too.
std::string_view WeekdayName(int dayOfWeek);

// 1997-03-27.
std::string IsoDate(const CivilDate& date);

}  // namespace orvanta
