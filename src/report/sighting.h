#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Sightings read back from report lines. A line is taken as a report line
// only when it has the exact shape the report form writes:
//
//  1-8 date mm/dd/yy | 10-19 municipality | 21-22 state | 24-36 region |
//  38-42 time | 44-55 train symbol | 57-58 sequence | 60-68 unit |
//  70-76 model | 78-83 builder | 85-95 build date | extras and photographs
//
// Blanks at columns 9, 20, 23, 37, 43, 56 and 59; the date names a real day;
// the time is a time of day (hh:mm) or blank; the sequence is two digits or two blanks (a locomotive) or "--" (a train).
// A locomotive line is at least 97 long, has blanks at 69, 77, 84, 96 and 97
// and a unit; a train-symbol-only line is at least 60 long with a blank at
// 60. Anything else (hand-typed text, empty lines, OS lists) is an "other
// line": counted and located, never guessed at. Extras and photographs are
// both blank-separated free text, so they stay together as written.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/cp1252.h"
#include "report/report_date.h"

namespace orvanta {

enum class SightingKind { kLocomotive, kTrainOnly };

// Text is std::string_view for a sighting read in place (views into the
// line, which must outlive it) and std::string for one kept. Every text has
// its blanks trimmed at both ends; a train-symbol-only line leaves the unit,
// model, builder and build date empty.
template <class Text>
struct BasicSighting {
    SightingKind kind = SightingKind::kLocomotive;
    CivilDate date;  // the century rule of report dates: 30-99 are 19xx, 00-29 20xx
    Text municipality;
    Text state;
    Text region;
    Text time;
    Text trainSymbol;
    Text sequence;  // "01".., empty, or "--"
    Text marks;     // the unit column before its last blank; empty when it holds a number only
    Text number;    // the unit column's last word
    Text model;
    Text builder;
    Text buildDate;  // as written: "1977", "1996-2004", "7/1977"
    Text rest;       // extras and photographs, as written after the fixed columns
};

using SightingView = BasicSighting<std::string_view>;
using Sighting = BasicSighting<std::string>;

Sighting KeepSighting(const SightingView& view);

// Where a line is: the index of its file in the list read, and its line
// number counted from 1.
struct LineRef {
    std::size_t file = 0;
    std::size_t line = 0;
    bool operator==(const LineRef&) const = default;
};

// The sighting a line (without its line end) holds; false, leaving sighting
// as it was, for an other line.
bool ReadSighting(std::string_view line, SightingView& sighting);

// Why ReadSighting takes a line for an other line, in a few words: "empty",
// "too short", "no blank in column 20", "not a date", "month 13", "day 31 in
// month 04", "time 25:10", "sequence 1x", "too short for a locomotive", "no
// unit". Empty for a report line.
std::string OtherLineReason(std::string_view line);

// The unit as the tables show it and as Unit History takes it: marks, one
// blank, number ("CR 6512"); the number alone when there are no marks.
std::string UnitName(std::string_view marks, std::string_view number);

// A typed unit ("cr 6512", " CR  6512 ", "CR6512"): marks upper-cased,
// number as typed. False when no number was typed.
struct UnitKey {
    std::string marks;
    std::string number;
    bool operator==(const UnitKey&) const = default;
};
bool ReadUnitKey(std::string_view typed, UnitKey& key);
// A unit split at its last blank (marks and number as ReadSighting reads
// them): one without marks, typed as "CR6512", split into its letters and
// number as ReadUnitKey splits it; marks not upper-cased.
void SplitUnmarkedNumber(std::string_view& marks, std::string_view& number);

// What makes two spellings one unit: its marks and number with letter case
// and blanks not counted, so "cr 6512", "CR6512" and "CR  6512" are one
// unit. Every table, Unit History and a typed unit go by it.
std::string UnitIdentity(std::string_view unit);
// The same bytes written to out, at most room of them, without making a
// string (the statistics pack every sighting's unit); how many were written.
inline std::size_t UnitIdentityInto(std::string_view unit, unsigned char* out, std::size_t room) {
    std::size_t size = 0;
    for (const char c : unit)
        if (c != ' ' && size < room) out[size++] = Cp1252ToUpper(static_cast<unsigned char>(c));
    return size;
}

// A unit's railroad, by the same rule: ReadUnitKey's marks ("CR" for
// "cr 6512" and "CR6512"); empty for a number alone.
std::string UnitMarks(std::string_view unit);

// The sighting's year of build: the first run of exactly four digits in the
// build date ("1996-2004" is 1996); 0 when there is none.
int BuildYear(std::string_view buildDate);

}  // namespace orvanta
