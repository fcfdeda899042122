// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/sighting.h"

#include <array>

#include "platform/cp1252.h"
#include "report/report_line.h"
#include "platform/text_lines.h"

namespace orvanta {
namespace {

constexpr std::size_t kTrainLineLength = 60;
constexpr std::size_t kLocomotiveLineLength = 97;
constexpr std::array<std::size_t, 7> kCommonBlanks = {9, 20, 23, 37, 43, 56, 59};
constexpr std::array<std::size_t, 5> kLocomotiveBlanks = {69, 77, 84, 96, 97};
constexpr std::size_t kTrainBlank = 60;

// Column col (counted from 1) to width, trimmed.
std::string_view Column(std::string_view line, std::size_t col, std::size_t width) {
    return TrimBlanks(line.substr(col - 1, width));
}

// The first of columns that does not hold a blank; 0 when all do.
template <std::size_t N>
std::size_t FirstNotBlank(std::string_view line, const std::array<std::size_t, N>& columns) {
    for (std::size_t col : columns)
        if (line[col - 1] != ' ') return col;
    return 0;
}

// Splits at the last blank: what stands before it (trimmed) and after it.
void SplitLastWord(std::string_view text, std::string_view& before, std::string_view& last) {
    const std::size_t blank = text.rfind(' ');
    if (blank == std::string_view::npos) {
        before = {};
        last = text;
        return;
    }
    before = TrimBlanks(text.substr(0, blank));
    last = text.substr(blank + 1);
}

}  // namespace

Sighting KeepSighting(const SightingView& view) {
    Sighting kept;
    kept.kind = view.kind;
    kept.date = view.date;
    kept.municipality = view.municipality;
    kept.state = view.state;
    kept.region = view.region;
    kept.time = view.time;
    kept.trainSymbol = view.trainSymbol;
    kept.sequence = view.sequence;
    kept.marks = view.marks;
    kept.number = view.number;
    kept.model = view.model;
    kept.builder = view.builder;
    kept.buildDate = view.buildDate;
    kept.rest = view.rest;
    return kept;
}

namespace {

enum class Refusal { kNone, kEmpty, kTooShort, kNoBlank, kDate, kTime, kSequence, kTooShortForUnit, kNoUnit };

struct Check {
    Refusal refusal = Refusal::kNone;
    std::size_t column = 0;  // the column that should have held a blank
};

// The one reading of a report line: the sighting, or why the line is none.
Check CheckLine(std::string_view line, SightingView& read) {
    if (line.empty()) return {Refusal::kEmpty};
    if (line.size() < kTrainLineLength) return {Refusal::kTooShort};
    if (const std::size_t col = FirstNotBlank(line, kCommonBlanks)) return {Refusal::kNoBlank, col};
    const auto date = ReadReportDate(line.substr(0, kDateWidth));
    if (!date) return {Refusal::kDate};
    // The entry form writes a time of day or none.
    const std::string_view time = Column(line, 38, kTimeWidth);
    if (!time.empty() && !IsReportTime(time)) return {Refusal::kTime};
    const std::string_view sequence = line.substr(56, 2);
    if (sequence == kTrainOnlySequence) {
        if (line[kTrainBlank - 1] != ' ') return {Refusal::kNoBlank, kTrainBlank};
        read.kind = SightingKind::kTrainOnly;
        read.rest = TrimBlanks(line.substr(kTrainBlank));
    } else {
        const bool digits = IsReportDigit(sequence[0]) && IsReportDigit(sequence[1]);
        if (!digits && sequence != "  ") return {Refusal::kSequence};
        if (line.size() < kLocomotiveLineLength) return {Refusal::kTooShortForUnit};
        if (const std::size_t col = FirstNotBlank(line, kLocomotiveBlanks)) return {Refusal::kNoBlank, col};
        const std::string_view unit = Column(line, 60, kUnitWidth);
        if (unit.empty()) return {Refusal::kNoUnit};
        read.kind = SightingKind::kLocomotive;
        SplitLastWord(unit, read.marks, read.number);
        read.model = Column(line, 70, kModelWidth);
        read.builder = Column(line, 78, kBuilderWidth);
        read.buildDate = Column(line, 85, kBuildDateWidth);
        read.rest = TrimBlanks(line.substr(kLocomotiveLineLength));
    }
    read.date = *date;
    read.municipality = Column(line, 10, kMunicipalityWidth);
    read.state = Column(line, 21, kStateWidth);
    read.region = Column(line, 24, kRegionWidth);
    read.time = time;
    read.trainSymbol = Column(line, 44, kTrainSymbolWidth);
    read.sequence = TrimBlanks(sequence);
    return {};
}

// "month 13", "day 31 in month 04", "not a date".
std::string DateReason(std::string_view date) {
    const int month = TwoDigitsAt(date, 0), day = TwoDigitsAt(date, 3), year = TwoDigitsAt(date, 6);
    if (date[2] != '/' || date[5] != '/' || month < 0 || day < 0 || year < 0) return "not a date";
    if (month < 1 || month > 12) return "month " + std::string(date.substr(0, 2));
    return "day " + std::string(date.substr(3, 2)) + " in month " + std::string(date.substr(0, 2));
}

}  // namespace

bool ReadSighting(std::string_view line, SightingView& sighting) {
    SightingView read;
    if (CheckLine(line, read).refusal != Refusal::kNone) return false;
    sighting = read;
    return true;
}

std::string OtherLineReason(std::string_view line) {
    SightingView read;
    const Check check = CheckLine(line, read);
    switch (check.refusal) {
    case Refusal::kNone: return {};
    case Refusal::kEmpty: return "empty";
    case Refusal::kTooShort: return "too short";
    case Refusal::kNoBlank: return "no blank in column " + std::to_string(check.column);
    case Refusal::kDate: return DateReason(line.substr(0, kDateWidth));
    case Refusal::kTime: return "time " + std::string(Column(line, 38, kTimeWidth));
    case Refusal::kSequence: return "sequence " + std::string(line.substr(56, 2));
    case Refusal::kTooShortForUnit: return "too short for a locomotive";
    case Refusal::kNoUnit: return "no unit";
    }
    return {};
}

std::string UnitName(std::string_view marks, std::string_view number) {
    std::string name(marks);
    if (!name.empty()) name += ' ';
    name += number;
    return name;
}

void SplitUnmarkedNumber(std::string_view& marks, std::string_view& number) {
    if (!marks.empty()) return;
    const std::string_view typed = number;
    const std::size_t digit = typed.find_first_of("0123456789");
    if (digit != std::string_view::npos && digit > 0 &&
        typed.find_first_not_of("0123456789", digit) == std::string_view::npos) {
        marks = typed.substr(0, digit);
        number = typed.substr(digit);
    }
}

bool ReadUnitKey(std::string_view typed, UnitKey& key) {
    std::string_view marks, number;
    SplitLastWord(TrimBlanks(typed), marks, number);
    SplitUnmarkedNumber(marks, number);
    if (number.empty()) return false;
    key.marks = Cp1252Upper(marks);
    key.number = std::string(number);
    return true;
}

std::string UnitIdentity(std::string_view unit) {
    std::string kept;
    kept.reserve(unit.size());
    for (char c : unit)
        if (c != ' ') kept += static_cast<char>(Cp1252ToUpper(static_cast<unsigned char>(c)));
    return kept;
}

std::string UnitMarks(std::string_view unit) {
    UnitKey key;
    return ReadUnitKey(unit, key) ? key.marks : std::string();
}

int BuildYear(std::string_view buildDate) {
    std::size_t i = 0;
    while (i < buildDate.size()) {
        if (!IsReportDigit(buildDate[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < buildDate.size() && IsReportDigit(buildDate[end])) ++end;
        if (end - i == 4) {
            int year = 0;
            for (std::size_t k = i; k < end; ++k) year = year * 10 + (buildDate[k] - '0');
            return year;
        }
        i = end;
    }
    return 0;
}

}  // namespace orvanta
