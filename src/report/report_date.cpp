// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_date.h"

#include <cstdio>

namespace orvanta {

int DayOfWeek(const CivilDate& date) {
    // Days since 1970-01-01 (a Thursday), by the civil-from-days method.
    int y = date.year - (date.month <= 2 ? 1 : 0);
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    int mp = (date.month + 9) % 12;
    int doy = (153 * mp + 2) / 5 + date.day - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long days = static_cast<long>(era) * 146097 + doe - 719468;
    long weekday = (days % 7 + 7 + 3) % 7;  // 0 Monday
    return static_cast<int>(weekday) + 1;
}

std::string_view WeekdayName(int dayOfWeek) {
    static constexpr std::string_view kNames[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                  "Friday", "Saturday", "Sunday"};
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? kNames[dayOfWeek - 1] : std::string_view();
}

std::string IsoDate(const CivilDate& date) {
    // Written by hand where it can be: tables show a date for each of
    // a hundred thousand units.
    if (date.year >= 0 && date.year <= 9999 && date.month >= 0 && date.month <= 99 && date.day >= 0 &&
        date.day <= 99) {
        std::string text = "0000-00-00";
        for (int i = 3, year = date.year; i >= 0; --i, year /= 10) text[static_cast<std::size_t>(i)] = static_cast<char>('0' + year % 10);
        text[5] = static_cast<char>('0' + date.month / 10);
        text[6] = static_cast<char>('0' + date.month % 10);
        text[8] = static_cast<char>('0' + date.day / 10);
        text[9] = static_cast<char>('0' + date.day % 10);
        return text;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

}  // namespace orvanta
