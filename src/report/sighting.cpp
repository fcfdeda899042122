// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/sighting.h"

#include <array>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Which of a field's columns hold a blank and which do not, as bits (bit i
// for column at + i); false where the field is wider than 16 or the line
// ends within 16 bytes of at. A field trimmed a byte at a time left the
// processor guessing where each ended, a dozen times a line.
struct FieldBits {
    unsigned blanks = 0;
    unsigned filled = 0;
};
bool ReadFieldBits(std::string_view line, std::size_t at, std::size_t width, FieldBits& bits) {
#if defined(__SSE2__)
    if (width > 16 || line.size() < 16 || at > line.size() - 16) return false;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
    const auto blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))));
    const unsigned columns = (1u << width) - 1;
    bits.blanks = blanks & columns;
    bits.filled = ~blanks & columns;
    return true;
#else
    (void)line, (void)at, (void)width, (void)bits;
    return false;
#endif
}

// The columns from at that filled spans, from its first to its last.
std::string_view Spanned(std::string_view line, std::size_t at, unsigned filled) {
    if (filled == 0) return {};
    const int first = std::countr_zero(filled), last = std::bit_width(filled) - 1;
    return line.substr(at + static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1));
}

// Column col (counted from 1) to width, trimmed.
std::string_view Column(std::string_view line, std::size_t col, std::size_t width) {
    FieldBits bits;
    if (ReadFieldBits(line, col - 1, width, bits)) return Spanned(line, col - 1, bits.filled);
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

// The unit column, trimmed, split as SplitLastWord splits it; false when
// it is blank.
bool ReadUnitColumn(std::string_view line, std::string_view& marks, std::string_view& number) {
    constexpr std::size_t kAt = 59;
    FieldBits bits;
    if (!ReadFieldBits(line, kAt, kUnitWidth, bits)) {
        const std::string_view unit = Column(line, kAt + 1, kUnitWidth);
        if (unit.empty()) return false;
        SplitLastWord(unit, marks, number);
        return true;
    }
    if (bits.filled == 0) return false;
    const int first = std::countr_zero(bits.filled), last = std::bit_width(bits.filled) - 1;
    const unsigned inside = bits.blanks & ((2u << last) - 1) & ~((1u << first) - 1);
    if (inside == 0) {
        marks = {};
        number = Spanned(line, kAt, bits.filled);
        return true;
    }
    const int blank = std::bit_width(inside) - 1;
    marks = Spanned(line, kAt, bits.filled & ((1u << blank) - 1));
    number = Spanned(line, kAt, bits.filled & ~((1u << blank) - 1));
    return true;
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
// read is written only when the line is a sighting, and then whole.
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
    SightingKind kind = SightingKind::kTrainOnly;
    std::string_view marks, number, model, builder, buildDate, rest;
    if (sequence == kTrainOnlySequence) {
        if (line[kTrainBlank - 1] != ' ') return {Refusal::kNoBlank, kTrainBlank};
        rest = TrimBlanks(line.substr(kTrainBlank));
    } else {
        const bool digits = IsReportDigit(sequence[0]) && IsReportDigit(sequence[1]);
        if (!digits && sequence != "  ") return {Refusal::kSequence};
        if (line.size() < kLocomotiveLineLength) return {Refusal::kTooShortForUnit};
        if (const std::size_t col = FirstNotBlank(line, kLocomotiveBlanks)) return {Refusal::kNoBlank, col};
        if (!ReadUnitColumn(line, marks, number)) return {Refusal::kNoUnit};
        kind = SightingKind::kLocomotive;
        model = Column(line, 70, kModelWidth);
        builder = Column(line, 78, kBuilderWidth);
        buildDate = Column(line, 85, kBuildDateWidth);
        rest = TrimBlanks(line.substr(kLocomotiveLineLength));
    }
    read.kind = kind;
    read.date = *date;
    read.municipality = Column(line, 10, kMunicipalityWidth);
    read.state = Column(line, 21, kStateWidth);
    read.region = Column(line, 24, kRegionWidth);
    read.time = time;
    read.trainSymbol = Column(line, 44, kTrainSymbolWidth);
    read.sequence = TrimBlanks(sequence);
    read.marks = marks;
    read.number = number;
    read.model = model;
    read.builder = builder;
    read.buildDate = buildDate;
    read.rest = rest;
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
    return CheckLine(line, sighting).refusal == Refusal::kNone;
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
    std::string kept(unit.size(), '\0');
    kept.resize(UnitIdentityInto(unit, reinterpret_cast<unsigned char*>(kept.data()), kept.size()));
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
