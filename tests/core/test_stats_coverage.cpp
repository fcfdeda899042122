// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "stats/coverage.h"

namespace orvanta {
namespace {

RosterLine Line(const char* initials, const char* from, const char* to, const char* model = "SD40-2") {
    return *CellsToLine({initials, from, to, model, "EMD", "1977", ""});
}

FirstSighting Seen(const char* marks, const char* number) {
    FirstSighting unit;
    unit.unit = UnitName(marks, number);
    return unit;
}

struct Expected {
    int rosterLine;
    const char* marks;
    std::int64_t numbers;
    std::int64_t seen;
    double percent;
    std::vector<int> unseen;
};

TEST(RosterCoverage, CountsSeenNumbersOfEveryUsedLine) {
    RosterLines roster{};
    roster[0] = Line("CR", "6500", "6509");
    roster[1] = Line("CR", "6505", "6514");  // overlaps the line above
    roster[2] = Line("NS", "8100", "8119", "ES44AC");
    roster[3] = RosterLine{};  // unused: From # 0
    roster[4] = Line("", "100", "102");  // no initials: the roster's own marks
    roster[5] = Line("CR", "7000", "6000");  // To # below From #: one number
    const std::vector<FirstSighting> units = {
        Seen("CR", "6501"), Seen("cr", "6503"), Seen("CR", "6505"), Seen("CR", "6512"), Seen("NS", "8114"),
        Seen("CSXT", "101"), Seen("CR", "6506A"), Seen("NS", "6501"), Seen("CR", "099")};

    const auto rows = RosterCoverage(roster, units, "csxt");
    const std::vector<Expected> expected = {
        {1, "CR", 10, 3, 30.0, {6500, 6502, 6504, 6506, 6507, 6508, 6509}},
        {2, "CR", 10, 2, 20.0, {6506, 6507, 6508, 6509, 6510, 6511, 6513, 6514}},
        {3, "NS", 20, 1, 5.0, {8100, 8101, 8102, 8103, 8104, 8105, 8106, 8107, 8108, 8109,
                               8110, 8111, 8112, 8113, 8115, 8116, 8117, 8118, 8119}},
        {5, "CSXT", 3, 1, 100.0 / 3, {100, 102}},
        {6, "CR", 1, 0, 0.0, {7000}},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].rosterLine);
        EXPECT_EQ(rows[i].rosterLine, expected[i].rosterLine);
        EXPECT_EQ(rows[i].marks, expected[i].marks);
        EXPECT_EQ(rows[i].numbers, expected[i].numbers);
        EXPECT_EQ(rows[i].seen, expected[i].seen);
        EXPECT_DOUBLE_EQ(rows[i].percent, expected[i].percent);
        EXPECT_EQ(rows[i].unseen, expected[i].unseen);
    }
    EXPECT_EQ(rows[0].line, roster[0]);
}

TEST(RosterCoverage, NegativeNumbersAndTheInt16Ends) {
    RosterLines roster{};
    roster[0] = Line("X", "-3", "2");
    roster[1] = Line("X", "32766", "32767");
    const auto rows = RosterCoverage(roster, {Seen("X", "-2"), Seen("X", "32767")});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].unseen, (std::vector<int>{-3, -1, 0, 1, 2}));
    EXPECT_EQ(rows[1].unseen, (std::vector<int>{32766}));
}

struct RunsCase {
    const char* name;
    std::vector<int> numbers;
    const char* text;
};

class NumberRunsText : public ::testing::TestWithParam<RunsCase> {};

TEST_P(NumberRunsText, JoinsConsecutiveNumbers) { EXPECT_EQ(NumberRuns(GetParam().numbers), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Coverage, NumberRunsText,
                         ::testing::Values(RunsCase{"None", {}, ""}, RunsCase{"One", {7}, "7"},
                                           RunsCase{"Pair", {7, 8}, "7-8"},
                                           RunsCase{"Mixed", {6500, 6501, 6502, 6503, 6507, 6510, 6511},
                                                    "6500-6503, 6507, 6510-6511"},
                                           RunsCase{"Negative", {-3, -2, 0}, "-3--2, 0"}),
                         [](const auto& info) { return std::string(info.param.name); });


TEST(RosterCoverage, AUnitIsSeenHoweverItsMarksAndNumberAreSpelt) {
    RosterLines roster{};
    roster[0] = Line("CR", "6510", "6515");
    roster[1] = Line("X", "-3", "-1");
    auto spelt = [](const char* unit) {
        FirstSighting first;
        first.unit = unit;
        return first;
    };
    const auto rows = RosterCoverage(
        roster, {spelt("CR6510"), spelt("cr 6511"), spelt("C R 6512"), spelt("CR 06513"), spelt("CRX 6514"),
                 spelt("X-3"), spelt("x -2")});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].unseen, (std::vector<int>{6514, 6515}));
    EXPECT_EQ(rows[1].unseen, (std::vector<int>{-1}));
}

}  // namespace
}  // namespace orvanta
