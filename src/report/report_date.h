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
inline int TwoDigitsAt(std::string_view text, std::size_t at) {
    return IsReportDigit(text[at]) && IsReportDigit(text[at + 1]) ? (text[at] - '0') * 10 + (text[at + 1] - '0') : -1;
}

inline bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The date an eight-character mm/dd/yy text names; two-digit years 30 to 99
// are 1930 to 1999, 00 to 29 are 2000 to 2029. nullopt when it names none.
// Inline, as every report line read has one: returned from a call, the
// optional date was put together in memory and read back in larger pieces,
// which the processor cannot forward and waits for.
inline std::optional<CivilDate> ReadReportDate(std::string_view text) {
    if (text.size() != 8 || text[2] != '/' || text[5] != '/') return std::nullopt;
    const int month = TwoDigitsAt(text, 0), day = TwoDigitsAt(text, 3), year = TwoDigitsAt(text, 6);
    if (month < 1 || month > 12 || day < 1 || year < 0) return std::nullopt;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int fullYear = year >= 30 ? 1900 + year : 2000 + year;
    if (day > (month == 2 && IsLeapYear(fullYear) ? 29 : kDays[month - 1])) return std::nullopt;
    return CivilDate{fullYear, month, day};
}

// Whether text is a report time: hh:mm from 00:00 to 23:59.
inline bool IsReportTime(std::string_view text) {
    if (text.size() != 5 || text[2] != ':') return false;
    const int hours = TwoDigitsAt(text, 0), minutes = TwoDigitsAt(text, 3);
    return hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59;
}

// 1 Monday .. 7 Sunday.
int DayOfWeek(const CivilDate& date);

// "Monday" .. "Sunday" for 1 .. 7: the program speaks English whatever the
// locale, so its weekdays do too.
std::string_view WeekdayName(int dayOfWeek);

// 1997-03-27.
std::string IsoDate(const CivilDate& date);

}  // namespace orvanta
