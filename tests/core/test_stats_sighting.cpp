// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "report/os_list.h"
#include "report/sighting.h"
#include "stats/stats.h"
#include "stats_fixture.h"

namespace orvanta {
namespace {

using test::LocoLine;
using test::TrainLine;

const test::Where kSelkirk{"03/27/97", "Selkirk", "NY", "Selkirk Yard", "14:05", "TV200"};
const test::Unit kCr6512{"CR", "6512", "SD40-2", "EMD", "1977"};

SightingView Read(const std::string& line) {
    SightingView sighting;
    EXPECT_TRUE(ReadSighting(line, sighting)) << "[" << line << "]";
    return sighting;
}

TEST(ReadSighting, LocomotiveLineFromTheRosterGivesEveryColumn) {
    ReportFields fields = test::CommonFields(kSelkirk);
    fields.roadNumber = "6512";
    fields.paintScheme = "(PC)";
    fields.photographs = "2 slides";
    RosterLine record = *CellsToLine({"CR", "6500", "6549", "SD40-2", "EMD", "1977", ""});
    const std::string line = ComposeLine(LineKind::FromRoster, fields, "01", &record);

    const SightingView s = Read(line);
    EXPECT_EQ(s.kind, SightingKind::kLocomotive);
    EXPECT_EQ(s.date, (CivilDate{1997, 3, 27}));
    EXPECT_EQ(s.municipality, "Selkirk");
    EXPECT_EQ(s.state, "NY");
    EXPECT_EQ(s.region, "Selkirk Yard");
    EXPECT_EQ(s.time, "14:05");
    EXPECT_EQ(s.trainSymbol, "TV200");
    EXPECT_EQ(s.sequence, "01");
    EXPECT_EQ(s.marks, "CR");
    EXPECT_EQ(s.number, "6512");
    EXPECT_EQ(s.model, "SD40-2");
    EXPECT_EQ(s.builder, "EMD");
    EXPECT_EQ(s.buildDate, "1977");
    EXPECT_EQ(s.rest, "(PC) 2 slides");
}

TEST(ReadSighting, ManualLineWithoutTrainOrExtrasKeepsEmptyColumnsEmpty) {
    test::Where where = kSelkirk;
    where.train = "";
    where.time = "";
    const SightingView s = Read(LocoLine(where, "  ", {"", "1234", "", "", ""}));
    EXPECT_EQ(s.kind, SightingKind::kLocomotive);
    EXPECT_EQ(s.trainSymbol, "");
    EXPECT_EQ(s.sequence, "");
    EXPECT_EQ(s.marks, "");
    EXPECT_EQ(s.number, "1234");
    EXPECT_EQ(s.model, "");
    EXPECT_EQ(s.rest, "");
}

// The columns near a line's end are read one way when the line ends there and
// another when extras follow; both must give the same fields.
struct UnitColumnCase {
    const char* name;
    const char* column;  // the unit column as written, nine characters
    const char* marks;
    const char* number;
};

class UnitColumn : public ::testing::TestWithParam<UnitColumnCase> {};

TEST_P(UnitColumn, ReadsTheSameWhetherOrNotExtrasFollow) {
    std::string line = LocoLine(kSelkirk, "01", {"CR", "1", "GP9", "EMD", "7/1957"});
    ASSERT_EQ(line.size(), 97u);
    line.replace(59, 9, GetParam().column);
    for (const std::string& text : {line, line + "(PC) Ex-NYC  2 slides  "}) {
        const SightingView s = Read(text);
        EXPECT_EQ(s.marks, GetParam().marks) << "[" << text << "]";
        EXPECT_EQ(s.number, GetParam().number) << "[" << text << "]";
        EXPECT_EQ(s.model, "GP9");
        EXPECT_EQ(s.builder, "EMD");
        EXPECT_EQ(s.buildDate, "7/1957");
        EXPECT_EQ(s.rest, text.size() > 97 ? "(PC) Ex-NYC  2 slides" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Sightings, UnitColumn,
                         ::testing::Values(UnitColumnCase{"MarksAndNumber", "CR 6512  ", "CR", "6512"},
                                           UnitColumnCase{"BlanksFirst", "  CR 6512", "CR", "6512"},
                                           UnitColumnCase{"NumberAlone", "6512     ", "", "6512"},
                                           UnitColumnCase{"NumberAtTheEnd", "        7", "", "7"},
                                           UnitColumnCase{"MarksWithBlanks", "SP  CS 44", "SP  CS", "44"},
                                           UnitColumnCase{"TwoBlanksBeforeNumber", "C R  1   ", "C R", "1"},
                                           UnitColumnCase{"NoBlankInside", "CR6512   ", "", "CR6512"},
                                           UnitColumnCase{"FullWidth", "ABCD 1234", "ABCD", "1234"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadSighting, ABlankUnitColumnIsNoSighting) {
    std::string line = LocoLine(kSelkirk, "01", {"CR", "1", "GP9", "EMD", "1957"});
    line.replace(59, 9, "         ");
    SightingView s;
    for (const std::string& text : {line, line + "(PC) 2 slides"}) {
        EXPECT_FALSE(ReadSighting(text, s)) << "[" << text << "]";
        EXPECT_EQ(OtherLineReason(text), "no unit");
    }
}

TEST(ReadSighting, TrainSymbolOnlyLineHasNoUnit) {
    const SightingView s = Read(TrainLine(kSelkirk, "Eastbound", "3 digital"));
    EXPECT_EQ(s.kind, SightingKind::kTrainOnly);
    EXPECT_EQ(s.sequence, "--");
    EXPECT_EQ(s.trainSymbol, "TV200");
    EXPECT_EQ(s.number, "");
    EXPECT_EQ(s.model, "");
    EXPECT_EQ(s.rest, "Eastbound 3 digital");
    EXPECT_EQ(Read(TrainLine(kSelkirk)).rest, "");
}

struct CenturyCase {
    const char* name;
    const char* date;
    CivilDate expected;
};

class ReportDateCentury : public ::testing::TestWithParam<CenturyCase> {};

TEST_P(ReportDateCentury, TwoDigitYearsFollowTheWeekdayRule) {
    test::Where where = kSelkirk;
    where.date = GetParam().date;
    EXPECT_EQ(Read(LocoLine(where, "01", kCr6512)).date, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Sightings, ReportDateCentury,
                         ::testing::Values(CenturyCase{"Year30Is1930", "07/04/30", {1930, 7, 4}},
                                           CenturyCase{"Year99Is1999", "12/31/99", {1999, 12, 31}},
                                           CenturyCase{"Year00Is2000", "02/29/00", {2000, 2, 29}},
                                           CenturyCase{"Year29Is2029", "01/01/29", {2029, 1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A report line with one character changed, to show which part of the
// shape each check guards.
std::string Changed(std::string line, std::size_t column, char c) {
    line[column - 1] = c;
    return line;
}

struct OtherLineCase {
    const char* name;
    std::string line;
    std::string reason;  // as the Other Lines table shows it
};

class NotAReportLine : public ::testing::TestWithParam<OtherLineCase> {};

TEST_P(NotAReportLine, IsLeftAsAnOtherLine) {
    SightingView sighting;
    sighting.municipality = "untouched";
    EXPECT_FALSE(ReadSighting(GetParam().line, sighting));
    EXPECT_EQ(sighting.municipality, "untouched");
    EXPECT_EQ(OtherLineReason(GetParam().line), GetParam().reason);
}

TEST(ReadSighting, AReportLineHasNoReasonToBeLeftOut) {
    test::Where noTime = kSelkirk;
    noTime.time = "";
    test::Where lastMinute = kSelkirk;
    lastMinute.time = "23:59";
    for (const std::string& line : {LocoLine(kSelkirk, "01", kCr6512), TrainLine(kSelkirk),
                                    LocoLine(noTime, "  ", kCr6512), TrainLine(lastMinute)}) {
        SightingView sighting;
        EXPECT_TRUE(ReadSighting(line, sighting)) << line;
        EXPECT_EQ(OtherLineReason(line), "") << line;
    }
}

const std::string kLoco = LocoLine(kSelkirk, "01", kCr6512);
const std::string kTrain = TrainLine(kSelkirk);

test::Where At(std::string time) {
    test::Where where = kSelkirk;
    where.time = std::move(time);
    return where;
}

INSTANTIATE_TEST_SUITE_P(
    Sightings, NotAReportLine,
    ::testing::Values(
        OtherLineCase{"EmptyLine", "", "empty"},
        OtherLineCase{"HandTypedText", "Saw a westbound freight at Selkirk in the rain, could not read the numbers.",
                      "no blank in column 9"},
        OtherLineCase{"OsListDateLine", "03/27/97", "too short"},
        OtherLineCase{"OsListUnitLine", "CR 6512 (SD40-2)", "too short"},
        OtherLineCase{"DateThatIsNoDay", Changed(Changed(kLoco, 1, '1'), 2, '3'), "month 13"},
        OtherLineCase{"DateWithoutSlashes", Changed(kLoco, 3, '-'), "not a date"},
        OtherLineCase{"February30", Changed(Changed(Changed(kLoco, 2, '2'), 4, '3'), 5, '0'),
                      "day 30 in month 02"},
        OtherLineCase{"TextInBlankColumn20", Changed(kLoco, 20, 'x'), "no blank in column 20"},
        OtherLineCase{"TextInBlankColumn59", Changed(kLoco, 59, 'x'), "no blank in column 59"},
        OtherLineCase{"TextInBlankColumn77", Changed(kLoco, 77, 'x'), "no blank in column 77"},
        OtherLineCase{"TextInBlankColumn96", Changed(kLoco, 96, 'x'), "no blank in column 96"},
        OtherLineCase{"TextInColumn97", Changed(kLoco, 97, 'x'), "no blank in column 97"},
        OtherLineCase{"SequenceNotDigits", Changed(kLoco, 58, 'A'), "sequence 0A"},
        OtherLineCase{"SequenceHalfBlank", Changed(kLoco, 57, ' '), "sequence  1"},
        OtherLineCase{"LocomotiveLineCutShort", kLoco.substr(0, 96), "too short for a locomotive"},
        OtherLineCase{"LocomotiveLineWithoutUnit", LocoLine(kSelkirk, "01", {"", "", "SD40-2", "EMD", "1977"}), "no unit"},
        OtherLineCase{"TrainLineCutShort", kTrain.substr(0, 59), "too short"},
        OtherLineCase{"TrainLineWithTextAtColumn60", Changed(kTrain, 60, 'x'), "no blank in column 60"},
        OtherLineCase{"HourPastTheDay", LocoLine(At("25:10"), "01", kCr6512), "time 25:10"},
        OtherLineCase{"MinutePastTheHour", TrainLine(At("10:60")), "time 10:60"},
        OtherLineCase{"TimeAsWords", TrainLine(At("dusk")), "time dusk"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadSighting, OsListOfReportLinesHoldsNoSighting) {
    const std::string report = test::FileOf({kLoco, LocoLine(kSelkirk, "02", {"CR", "6520", "SD40-2", "EMD", "1977"}),
                                             kTrain});
    const std::string list = ConvertToOsList(report);
    ASSERT_FALSE(list.empty());
    const Statistics stats = Summarise({list});
    EXPECT_EQ(stats.totals.reportLines, 0);
    EXPECT_EQ(stats.totals.otherLines, stats.totals.lines);
    EXPECT_GT(stats.totals.lines, 3);
}

struct UnitKeyCase {
    const char* name;
    const char* typed;
    bool read;
    UnitKey expected;
};

class TypedUnit : public ::testing::TestWithParam<UnitKeyCase> {};

TEST_P(TypedUnit, SplitsMarksFromNumber) {
    UnitKey key;
    ASSERT_EQ(ReadUnitKey(GetParam().typed, key), GetParam().read);
    if (GetParam().read) {
        EXPECT_EQ(key, GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Sightings, TypedUnit,
                         ::testing::Values(UnitKeyCase{"MarksAndNumber", "CR 6512", true, {"CR", "6512"}},
                                           UnitKeyCase{"LowerCaseAndBlanks", "  cr   6512 ", true, {"CR", "6512"}},
                                           UnitKeyCase{"NumberAlone", "6512", true, {"", "6512"}},
                                           UnitKeyCase{"NoBlankBeforeNumber", "cr6512", true, {"CR", "6512"}},
                                           UnitKeyCase{"LettersAfterDigitsStayTogether", "6512A", true,
                                                       {"", "6512A"}},
                                           UnitKeyCase{"MarksWithBlank", "SP CS 44", true, {"SP CS", "44"}},
                                           UnitKeyCase{"NothingTyped", "   ", false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BuildYearCase {
    const char* name;
    const char* buildDate;
    int year;
};

class YearOfBuild : public ::testing::TestWithParam<BuildYearCase> {};

TEST_P(YearOfBuild, IsTheFirstFourDigitYear) { EXPECT_EQ(BuildYear(GetParam().buildDate), GetParam().year); }

INSTANTIATE_TEST_SUITE_P(Sightings, YearOfBuild,
                         ::testing::Values(BuildYearCase{"Year", "1977", 1977},
                                           BuildYearCase{"RangeGivesFirstYear", "1996-2004", 1996},
                                           BuildYearCase{"MonthAndYear", "7/1977", 1977},
                                           BuildYearCase{"FullDate", "12/15/1977", 1977},
                                           BuildYearCase{"TwoDigitYearIsNoYear", "7/77", 0},
                                           BuildYearCase{"FiveDigitsIsNoYear", "19770", 0},
                                           BuildYearCase{"Blank", "", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvanta
