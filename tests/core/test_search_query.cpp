// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/cp1252.h"
#include "search/query.h"

#include "query_fixture.h"

namespace orvanta {
namespace {

using namespace std::string_literals;

std::vector<std::string> Lines(const std::string& selected) {
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < selected.size();) {
        const auto end = selected.find("\r\n", pos);
        lines.push_back(selected.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// ---- Evaluation: the whole connector table ----

using Tests = std::array<bool, 4>;  // M1..M4, each term test with its NOT

struct EvaluationCase {
    const char* name;
    std::array<std::string, 4> texts;
    std::array<Connector, 3> connectors;
    std::array<bool, 4> negated;
    std::function<bool(const Tests& m)> selected;
};
void PrintTo(const EvaluationCase& c, std::ostream* os) { *os << c.name; }

const std::array<std::string, 4> kFour = {"alpha", "bravo", "charlie", "delta"};
const std::array<std::string, 4> kThree = {"alpha", "bravo", "charlie", ""};
const std::array<std::string, 4> kTwoAndFourth = {"alpha", "bravo", "", "delta"};
const std::array<std::string, 4> kTwo = {"alpha", "bravo", "", ""};
constexpr std::array<bool, 4> kNoNot = {};
auto Nothing = [](const Tests&) { return false; };

const EvaluationCase kEvaluationCases[] = {
    {"AAA", kFour, {A, A, A}, kNoNot, [](const Tests& m) { return m[0] && m[1] && m[2] && m[3]; }},
    {"AAO", kFour, {A, A, O}, kNoNot, [](const Tests& m) { return m[0] && m[1] && (m[2] || m[3]); }},
    {"AANone", kThree, {A, A, N}, kNoNot, [](const Tests& m) { return m[0] && m[1] && m[2]; }},
    {"AANoneFourthHoldsText", kFour, {A, A, N}, kNoNot, Nothing},
    {"AOA", kFour, {A, O, A}, kNoNot, [](const Tests& m) { return m[0] && (m[1] || m[2]) && m[3]; }},
    {"AOO", kFour, {A, O, O}, kNoNot, [](const Tests& m) { return m[0] && (m[1] || m[2] || m[3]); }},
    {"AONone", kThree, {A, O, N}, kNoNot, [](const Tests& m) { return m[0] && (m[1] || m[2]); }},
    {"AONoneFourthHoldsText", kFour, {A, O, N}, kNoNot, Nothing},
    {"ANoneAnd", kTwo, {A, N, A}, kNoNot, [](const Tests& m) { return m[0] && m[1]; }},
    {"ANoneOrFourthIgnored", kTwoAndFourth, {A, N, O}, kNoNot, [](const Tests& m) { return m[0] && m[1]; }},
    {"ANoneThirdHoldsText", kFour, {A, N, N}, kNoNot, Nothing},
    {"OAA", kFour, {O, A, A}, kNoNot, [](const Tests& m) { return (m[0] || m[1]) && m[2] && m[3]; }},
    {"OAO", kFour, {O, A, O}, kNoNot, [](const Tests& m) { return (m[0] || m[1]) && (m[2] || m[3]); }},
    {"OANone", kThree, {O, A, N}, kNoNot, [](const Tests& m) { return (m[0] || m[1]) && m[2]; }},
    {"OANoneFourthHoldsText", kFour, {O, A, N}, kNoNot, Nothing},
    {"OOA", kFour, {O, O, A}, kNoNot, [](const Tests& m) { return (m[0] || m[1] || m[2]) && m[3]; }},
    {"OOO", kFour, {O, O, O}, kNoNot, [](const Tests& m) { return m[0] || m[1] || m[2] || m[3]; }},
    {"OONone", kThree, {O, O, N}, kNoNot, [](const Tests& m) { return m[0] || m[1] || m[2]; }},
    {"OONoneFourthHoldsText", kFour, {O, O, N}, kNoNot, Nothing},
    {"ONoneAnd", kTwo, {O, N, A}, kNoNot, [](const Tests& m) { return m[0] || m[1]; }},
    {"ONoneNoneFourthIgnored", kTwoAndFourth, {O, N, N}, kNoNot, [](const Tests& m) { return m[0] || m[1]; }},
    {"ONoneThirdHoldsText", kFour, {O, N, O}, kNoNot, Nothing},
    {"NoneOthersIgnored", kFour, {N, A, O}, {false, true, true, false}, [](const Tests& m) { return m[0]; }},
    {"NoneNoneNone", kFour, {N, N, N}, kNoNot, [](const Tests& m) { return m[0]; }},
    {"NotFirst", kFour, {A, A, A}, {true, false, false, false},
     [](const Tests& m) { return m[0] && m[1] && m[2] && m[3]; }},
    {"NotSecond", kFour, {A, A, A}, {false, true, false, false},
     [](const Tests& m) { return m[0] && m[1] && m[2] && m[3]; }},
    {"NotThird", kFour, {A, O, A}, {false, false, true, false},
     [](const Tests& m) { return m[0] && (m[1] || m[2]) && m[3]; }},
    {"NotFourth", kFour, {O, O, O}, {false, false, false, true},
     [](const Tests& m) { return m[0] || m[1] || m[2] || m[3]; }},
    {"NotAllFour", kFour, {O, A, O}, {true, true, true, true},
     [](const Tests& m) { return (m[0] || m[1]) && (m[2] || m[3]); }},
    {"NotOnlyTerm", kFour, {N, N, N}, {true, false, false, false}, [](const Tests& m) { return m[0]; }},
};

class Evaluation : public ::testing::TestWithParam<EvaluationCase> {};

// Every combination of the four words in a line, each in a different letter
// case from the term that looks for it.
TEST_P(Evaluation, SelectsTheLinesOfItsRow) {
    const auto& c = GetParam();
    const Query query = MakeQuery(c.texts, c.connectors, c.negated);
    const std::array<std::string, 4> inLine = {"ALPHA", "Bravo", "chARLIE", "DeLtA"};
    std::string file;
    std::vector<std::string> expected;
    for (unsigned present = 0; present < 16; ++present) {
        std::string line = "#" + std::to_string(present);
        Tests m;
        for (int k = 0; k < 4; ++k) {
            const bool has = (present >> k) & 1u;
            if (has) line += " " + inLine[k];
            m[k] = has != c.negated[k];
        }
        const bool selected = c.selected(m);
        EXPECT_EQ(QuerySelects(query, line), selected) << line;
        if (selected) expected.push_back(line);
        file += line + "\r\n";
    }
    std::string out;
    QueryMatcher(query).AppendSelectedLines(file, out);
    EXPECT_EQ(Lines(out), expected);
}

INSTANTIATE_TEST_SUITE_P(ConnectorTable, Evaluation, ::testing::ValuesIn(kEvaluationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Term test: case folding and spaces ----

struct TermCase {
    const char* name;
    std::string text;
    std::string line;
    bool occurs;
};
void PrintTo(const TermCase& c, std::ostream* os) { *os << c.name; }

const TermCase kTermCases[] = {
    {"PlainLetters", "cat", "The CAT sat", true},
    {"MixedCase", "CaT", "a cAt", true},
    {"GraveA", "\xE0", "\xC0", true},         // à À
    {"EAcute", "caf\xC9", "CAF\xE9!", true},  // CAFÉ café
    {"ThornHighestCapital", "\xFE", "\xDE", true},
    {"ScaronPair", "\x8A", "\x9A", true},
    {"OEPair", "\x9C", "\x8C", true},
    {"ZcaronPair", "\x8E", "\x9E", true},
    {"YDiaeresisPair", "\xFF", "\x9F", true},
    {"TimesIsNotDivide", "\xD7", "\xF7", false},
    {"SharpSHasNoCapital", "\xDF", "SS", false},
    {"MicroIsNotMu", "\xB5", "M", false},
    {"EmptyOccursInEveryLine", "", "", true},
    {"SpacesAroundKept", " cat ", "a cat here", true},
    {"SpaceBeforeMissing", " cat ", "cat here", false},
    {"SpacesInsideWord", " cat ", "concatenate", false},
    {"ThreeSpacesNeedThree", "   ", "a  b", false},
    {"ThreeSpacesFound", "   ", "a   b", true},
    {"LongerThanLine", "catalogue", "cat", false},
    {"AtLineEnd", "dog", "hotdog", true},
    {"RepeatedPrefix", "aab", "aaaab", true},
};

class TermTest : public ::testing::TestWithParam<TermCase> {};

TEST_P(TermTest, OccursIgnoringCaseAndNotInverts) {
    const auto& c = GetParam();
    EXPECT_EQ(ContainsIgnoringCase(c.line, c.text), c.occurs);
    EXPECT_EQ(TermMatches({c.text, false}, c.line), c.occurs);
    EXPECT_EQ(TermMatches({c.text, true}, c.line), !c.occurs);
}

INSTANTIATE_TEST_SUITE_P(Terms, TermTest, ::testing::ValuesIn(kTermCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CaseFolding, EveryLetterPairFoldsToOneByte) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        EXPECT_EQ(FoldCase(byte), FoldCase(Cp1252ToLower(byte))) << b;
        EXPECT_EQ(FoldCase(byte), FoldCase(Cp1252ToUpper(byte))) << b;
    }
    EXPECT_NE(FoldCase(0xD7), FoldCase(0xF7));
    EXPECT_NE(FoldCase('['), FoldCase('{'));  // a byte 32 apart that is no letter
}

// The finder picks two rare bytes of the needle to look for together;
// wherever they land, before or after each other, near the ends of the
// haystack or across its 64-byte strides, it must agree with folding
// everything and searching plainly.
TEST(CaseFolding, FinderAgreesWithPlainSearchOfFoldedText) {
    std::mt19937 random(9);
    const std::string alphabet = "aAbB \xE9\xC9\x9A\x8A" "9xX.";
    auto pick = [&](std::size_t length) {
        std::string s;
        for (std::size_t i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        const std::string haystack = pick(random() % (round % 2 ? 40 : 300));
        const std::string needle = pick(1 + random() % 6);
        const std::size_t from = random() % (haystack.size() + 2);
        const std::size_t expected = Cp1252Upper(haystack).find(Cp1252Upper(needle), from);
        EXPECT_EQ(FoldedFinder(needle).Find(haystack, from), expected) << haystack << " / " << needle << " @" << from;
    }
}

// A scanner keeps what it found between calls; stepping from forward in
// uneven strides must find what a fresh search from there finds.
TEST(CaseFolding, ScannerSteppingForwardAgreesWithFreshSearches) {
    std::mt19937 random(13);
    const std::string alphabet = "cCaAtT \xE9\xC9";
    for (int round = 0; round < 500; ++round) {
        std::string haystack;
        for (std::size_t i = random() % 200; i > 0; --i) haystack += alphabet[random() % alphabet.size()];
        const std::string needle = round % 2 ? "cat" : "\xC9t";
        const FoldedFinder finder(needle);
        FoldedScanner scanner(finder, haystack);
        for (std::size_t from = 0; from <= haystack.size() + 1; from += 1 + random() % 3)
            ASSERT_EQ(scanner.Next(from), Cp1252Upper(haystack).find(Cp1252Upper(needle), from))
                << haystack << " @" << from;
    }
}

// ---- Rendering ----

struct RenderCase {
    const char* name;
    Query query;
    std::string rendered;
};
void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

const RenderCase kRenderCases[] = {
    {"OneTerm", MakeQuery({"cat", "", "", ""}, {N, N, N}), "cat"},
    {"NoConnectorRunsTextsTogether", MakeQuery({"cat", "dog", "", ""}, {N, N, N}), "catdog"},
    {"NotOnEmptyTerm", MakeQuery({"", "", "", ""}, {N, N, N}, {true, false, false, false}), "NOT "},
    {"SpacesRemovedAroundTerm", MakeQuery({"  cat ", "", "", ""}, {N, N, N}), "cat"},
    {"SpacesInsideKept", MakeQuery({" big cat ", "", "", ""}, {N, N, N}), "big cat"},
    {"OnlySpacesRendersEmpty", MakeQuery({"   ", "", "", ""}, {N, N, N}), ""},
    {"AllFour", MakeQuery({"a", "b", "c", "d"}, {A, O, A}, {false, true, false, true}), "a AND NOT b OR c AND NOT d"},
    {"ConnectorAfterEmptyTerm", MakeQuery({"a", "", "", ""}, {N, A, N}), "a AND "},
    {"IgnoredTermsStillRendered", MakeQuery({"a", "b", "c", "d"}, {O, N, A}), "a OR bc AND d"},
};

class Rendering : public ::testing::TestWithParam<RenderCase> {};

TEST_P(Rendering, WritesTheQueryOnOneLine) { EXPECT_EQ(RenderQuery(GetParam().query), GetParam().rendered); }

INSTANTIATE_TEST_SUITE_P(Queries, Rendering, ::testing::ValuesIn(kRenderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Validation ----

struct ValidationCase {
    const char* name;
    Query query;
    std::optional<QueryFault> fault;
};
void PrintTo(const ValidationCase& c, std::ostream* os) { *os << c.name; }

const ValidationCase kValidationCases[] = {
    {"AndWithoutSecondTerm", MakeQuery({"a", "", "", ""}, {A, N, N}), QueryFault::kConnector1WithoutTerm2},
    {"OrWithoutSecondTerm", MakeQuery({"a", "", "", ""}, {O, N, N}), QueryFault::kConnector1WithoutTerm2},
    {"SecondConnectorWithoutThirdTerm", MakeQuery({"a", "b", "", ""}, {A, O, N}),
     QueryFault::kConnector2WithoutTerm3},
    {"SecondConnectorCheckedWhenFirstIsNone", MakeQuery({"a", "b", "", ""}, {N, A, N}),
     QueryFault::kConnector2WithoutTerm3},
    {"ThirdConnectorWithoutFourthTerm", MakeQuery({"a", "b", "c", ""}, {A, A, O}),
     QueryFault::kConnector3WithoutTerm4},
    {"NoFirstTerm", MakeQuery({"", "", "", ""}, {N, N, N}), QueryFault::kNoFirstTerm},
    {"NoFirstTermWithOthers", MakeQuery({"", "b", "c", ""}, {A, A, N}), QueryFault::kNoFirstTerm},
    {"ConnectorCheckRunsBeforeFirstTermCheck", MakeQuery({"", "", "", ""}, {O, N, N}),
     QueryFault::kConnector1WithoutTerm2},
    {"NotOnEmptyThirdTerm", MakeQuery({"a", "b", "", ""}, {A, N, N}, {false, false, true, false}),
     QueryFault::kNotOnEmptyTerm},
    {"NotOnEmptyFourthTerm", MakeQuery({"a", "", "", ""}, {N, N, N}, {false, false, false, true}),
     QueryFault::kNotOnEmptyTerm},
    {"NotOnEmptyFirstTermIsNoFirstTerm", MakeQuery({"", "", "", ""}, {N, N, N}, {true, false, false, false}),
     QueryFault::kNoFirstTerm},
    {"OneTermAccepted", MakeQuery({"cat", "", "", ""}, {N, N, N}), std::nullopt},
    {"OnlySpacesAccepted", MakeQuery({"  ", "", "", ""}, {N, N, N}), std::nullopt},
    {"FourTermsWithNotAccepted", MakeQuery({"a", "b", "c", "d"}, {A, O, A}, {true, true, true, true}),
     std::nullopt},
    {"TextBeyondNoneConnectorAccepted", MakeQuery({"a", "", "c", ""}, {N, N, N}), std::nullopt},
};

class Validation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(Validation, FirstFailingCheckIsReported) { EXPECT_EQ(ValidateQuery(GetParam().query), GetParam().fault); }

INSTANTIATE_TEST_SUITE_P(Queries, Validation, ::testing::ValuesIn(kValidationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Validation, RefusalMessageIsFourLinesSeparatedByCarriageReturns) {
    EXPECT_EQ(BadQueryMessage(),
              "Search Text entered incorrectly.\r"
              "Enter text in at least one text box in the 'Text to Search For' area.\r"
              "   When searching for multiple texts,be sure to select appropriate logic (by clicking on AND, OR, "
              "or NOT).  Please consult Help files for more information.\r"
              "   Also, AND, OR, or NOT must not be selected if there is no text in the appropriate text box.");
}

TEST(Evaluation, NotOnAFileOfEmptyLinesSelectsEveryLine) {
    std::string out;
    QueryMatcher(MakeQuery({"cat", "", "", ""}, {N, N, N}, {true, false, false, false}))
        .AppendSelectedLines("\r\n\n\r\r\n", out);
    EXPECT_EQ(out, "\r\n\r\n\r\n\r\n");
}

TEST(Evaluation, TermHoldingLineEndNeverMatchesAcrossLines) {
    std::string out;
    QueryMatcher(MakeQuery({"a\r\nb", "", "", ""}, {N, N, N})).AppendSelectedLines("a\r\nb\r\n", out);
    EXPECT_EQ(out, "");
}

// Scanning a whole file visits only the lines around the occurrences of the
// terms every selected line must hold; line by line, each line is tested on
// its own. Both must select the same lines for every connector and NOT.
TEST(Evaluation, WholeFileScanAgreesWithLineByLineTests) {
    std::mt19937 random(1997);
    const std::vector<std::string> words = {"cr", "CR 6512", "sd40", "Sd40-2", "selkirk", "SELKIRK YARD", "caf\xE9",
                                            "  ", "amtk", "x", "(pc)"};
    const std::vector<std::string> ends = {"\r\n", "\r", "\n"};
    std::string file;
    for (int l = 0; l < 400; ++l) {
        for (int w = static_cast<int>(random() % 5); w > 0; --w) file += words[random() % words.size()] + " ";
        file += ends[random() % ends.size()];
    }
    file += "tail cr sd40 without end";
    // The lines as a reading loop sees them: CR LF is one end, CR and LF alone
    // each end a line.
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (file[i] != '\r' && file[i] != '\n') {
            lines.back() += file[i];
            continue;
        }
        if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') ++i;
        lines.emplace_back();
    }
    const std::vector<std::string> texts = {"cr", "sd40", "SELKIRK", "CAF\xC9", "  ", "cr 6512", "(PC)", "", "zzz",
                                            "a\rb"};
    const Connector kinds[] = {A, O, N};
    for (int round = 0; round < 60; ++round) {
        std::array<std::string, 4> chosen;
        for (auto& text : chosen) text = texts[random() % texts.size()];
        for (int shape = 0; shape < 27 * 16; ++shape) {
            const std::array<Connector, 3> connectors = {kinds[shape % 3], kinds[shape / 3 % 3], kinds[shape / 9 % 3]};
            const unsigned nots = static_cast<unsigned>(shape / 27);
            const Query query =
                MakeQuery(chosen, connectors, {(nots & 1u) != 0, (nots & 2u) != 0, (nots & 4u) != 0, (nots & 8u) != 0});
            const QueryMatcher matcher(query);
            std::string expected;
            for (const auto& line : lines)
                if (matcher.Selects(line)) expected += line + "\r\n";
            std::string out;
            matcher.AppendSelectedLines(file, out);
            ASSERT_EQ(out, expected) << "query " << RenderQuery(query) << " connectors " << shape % 27;
        }
    }
}

}  // namespace
}  // namespace orvanta
