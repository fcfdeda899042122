// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <latch>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/line_blocks.h"
#include "platform/processors.h"
#include "platform/work_pool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <set>

#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/number.h"
#include "platform/text_lines.h"
#include "platform/wildcard.h"

#include "temp_folder.h"

namespace orvanta {
namespace {

TEST(Cp1252, EveryByteSurvivesDecodeAndEncode) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    std::string back;
    ASSERT_FALSE(EncodeCp1252(DecodeCp1252(all), back).has_value());
    EXPECT_EQ(back, all);
}

TEST(Cp1252, MapsTheHighRangeToItsLetters) {
    EXPECT_EQ(Cp1252ToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(Cp1252ToUnicode(0x9F), U'\u0178');
    EXPECT_EQ(Cp1252ToUnicode(0x81), U'\u0081');  // unassigned keeps its number
    EXPECT_EQ(Cp1252ToUnicode(0xE9), U'\u00E9');
}

TEST(Cp1252, ReportsTheFirstCharacterItCannotHold) {
    std::string out;
    auto error = EncodeCp1252(U"ab\u4E2Dc", out);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->index, 2u);
    EXPECT_EQ(error->code, U'\u4E2D');
}

TEST(Cp1252, FoldsAccentedLetters) {
    EXPECT_EQ(Cp1252Upper("caf\xE9 \x9A\x9C\x9E\xFF"), "CAF\xC9 \x8A\x8C\x8E\x9F");
    EXPECT_EQ(Cp1252ToLower(0xC9), 0xE9);
    EXPECT_EQ(Cp1252ToUpper(0xF7), 0xF7);  // division sign is no letter
    EXPECT_EQ(Cp1252ToUpper(0xDF), 0xDF);  // sharp s has no single capital
}

struct WildcardCase {
    const char* pattern;
    const char* name;
    bool matches;
};

class Wildcard : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(Wildcard, MatchesByTheEightDotThreeRules) {
    const auto& c = GetParam();
    EXPECT_EQ(DosMatch(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

// "ov10*.tmp" against "OV10A.TMP" is named ov10StarDottmp_OV10ADotTMP.
std::string WildcardCaseName(const ::testing::TestParamInfo<WildcardCase>& info) {
    auto spell = [](std::string_view text) {
        std::string out;
        for (char c : text) {
            if (std::isalnum(static_cast<unsigned char>(c))) out += c;
            else if (c == '*') out += "Star";
            else if (c == '?') out += "Any";
            else if (c == '.') out += "Dot";
            else out += '_';
        }
        return out;
    };
    return spell(info.param.pattern) + "_" + spell(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(Patterns, Wildcard,
                         ::testing::Values(WildcardCase{"????281.bmp", "s3sm281.bmp", true},
                                           WildcardCase{"????281.bmp", "s3sm281b.bmp", false},
                                           WildcardCase{"????281.bmp", "s3s281.bmp", false},
                                           WildcardCase{"ov10*.tmp", "OV10A.TMP", true},
                                           WildcardCase{"ov10*.tmp", "ov10.tmp", true},
                                           WildcardCase{"ov10*.tmp", "ov1.tmp", false},
                                           WildcardCase{"ov10*.tmp", "ov10a.tmpx", false},
                                           WildcardCase{"*.TXT", "rec9703.txt", true},
                                           WildcardCase{"*.TXT", "rec9703.txt.bak", false},
                                           WildcardCase{"*.txt", "README", false},
                                           WildcardCase{"*.*", "README", true},
                                           WildcardCase{"*", "a.b", true},
                                           WildcardCase{"rec*", "REC9703", true},
                                           WildcardCase{"rec*", "REC9703.TXT", false},
                                           WildcardCase{"*.ros", "CR.ROS", true}),
                         WildcardCaseName);

using TempFolder = test::TemporaryFolderTest;

mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST_F(TempFolder, ResolvesNamesWithoutRegardToCase) {
    fs::create_directory(folder / "ROS");
    folder.Write("ROS/cr.ROS", "x");
    struct Case { const char* asked; const char* found; } cases[] = {
        {"ros", "ROS"}, {"ROS", "ROS"}, {"Missing.txt", "Missing.txt"}};
    for (const auto& c : cases) EXPECT_EQ(ResolveName(folder.path(), c.asked), folder / c.found) << c.asked;
    EXPECT_EQ(ResolvePath(folder.path(), "ros/CR.ros"), folder / "ROS" / "cr.ROS");
    EXPECT_EQ(ResolvePath(folder.path(), "ros/new.ros"), folder / "ROS" / "new.ros");
}

TEST_F(TempFolder, PicksTheFirstInNameOrderWhenSeveralDifferOnlyInCase) {
    folder.Write("b.TXT", "x");
    folder.Write("B.txt", "x");
    EXPECT_EQ(ResolveName(folder.path(), "b.txt"), folder / "B.txt");
}

TEST_F(TempFolder, DeletesOnlyMatchingFiles) {
    for (const char* name : {"ov10a.tmp", "OV10B.TMP", "ov11.tmp", "keep.txt"}) folder.Write(name, "x");
    fs::create_directory(folder / "ov10dir.tmp");
    EXPECT_FALSE(DeleteMatching(folder.path(), "ov10*.tmp").has_value());
    EXPECT_FALSE(fs::exists(folder / "ov10a.tmp"));
    EXPECT_FALSE(fs::exists(folder / "OV10B.TMP"));
    EXPECT_TRUE(fs::exists(folder / "ov11.tmp"));
    EXPECT_TRUE(fs::exists(folder / "keep.txt"));
    EXPECT_TRUE(fs::exists(folder / "ov10dir.tmp"));
}

TEST_F(TempFolder, AtomicWriteReplacesTheWholeFile) {
    folder.Write("doc.txt", "old contents that are longer");
    ASSERT_FALSE(WriteFileAtomic(folder / "doc.txt", "new").has_value());
    EXPECT_EQ(ReadWholeFile(folder / "doc.txt").value(), "new");
    // No temporary file stays behind.
    EXPECT_EQ(folder.Names().size(), 1u);
}

TEST_F(TempFolder, AFailedWriteNamesTheFileAndKeepsTheOldOne) {
    folder.Write("doc.txt", "old");
    const fs::path missingFolder = folder / "no-such-folder" / "doc.txt";
    auto error = WriteFileAtomic(missingFolder, "new");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->file, missingFolder.string());
    EXPECT_FALSE(error->reason.empty());
    // A folder in the file's place cannot be replaced by the rename.
    fs::create_directory(folder / "taken");
    folder.Write("taken/inside", "x");
    const auto before = folder.Tree();
    EXPECT_TRUE(WriteFileAtomic(folder / "taken", "new").has_value());
    EXPECT_EQ(ReadWholeFile(folder / "doc.txt").value(), "old");
    EXPECT_TRUE(fs::is_directory(folder / "taken"));
    EXPECT_EQ(folder.Tree(), before);  // the temporary file is gone again
}

TEST_F(TempFolder, AtomicWriteKeepsThePermissionBitsOfTheFileItReplaces) {
    for (mode_t mode : {0600, 0640, 0644, 0755, 0444}) {
        SCOPED_TRACE(mode);
        folder.Write("doc.txt", "old");
        fs::permissions(folder / "doc.txt", static_cast<fs::perms>(mode));
        ASSERT_FALSE(WriteFileAtomic(folder / "doc.txt", "new").has_value());
        EXPECT_EQ(ReadWholeFile(folder / "doc.txt").value(), "new");
        EXPECT_EQ(ModeOf(folder / "doc.txt"), mode);
        fs::remove(folder / "doc.txt");
    }
}

TEST_F(TempFolder, AtomicWriteGivesANewFileTheUmasksPermissions) {
    for (mode_t mask : {022, 077, 027}) {
        SCOPED_TRACE(mask);
        const mode_t previous = ::umask(mask);
        const auto error = WriteFileAtomic(folder / "new.txt", "text");
        ::umask(previous);
        ASSERT_FALSE(error.has_value());
        EXPECT_EQ(ModeOf(folder / "new.txt"), 0666 & ~mask);
        fs::remove(folder / "new.txt");
    }
}

TEST_F(TempFolder, AtomicWriteKeepsTheOwnerWhereItMaySetIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    folder.Write("doc.txt", "old");
    ASSERT_EQ(::chown((folder / "doc.txt").c_str(), 4321, 4322), 0);
    fs::permissions(folder / "doc.txt", static_cast<fs::perms>(0640));
    ASSERT_FALSE(WriteFileAtomic(folder / "doc.txt", "new").has_value());
    struct stat st {};
    ASSERT_EQ(::stat((folder / "doc.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(TempFolder, AtomicWriteSavesFilesWithTheLongestNames) {
    // 255 bytes is the most a name may have; the temporary name must not
    // grow with it.
    for (std::size_t length : {248u, 254u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        ASSERT_FALSE(WriteFileAtomic(folder / name, "first").has_value()) << "new file";
        const auto error = WriteFileAtomic(folder / name, "second");
        ASSERT_FALSE(error.has_value()) << error->Message();
        EXPECT_EQ(ReadWholeFile(folder / name).value(), "second");
        EXPECT_EQ(folder.Tree(), std::set<std::string>{name});
        fs::remove(folder / name);
    }
}

// A symbolic link (or a chain of them) is saved through: the file at the end
// of it gets the text, and every link stays as it was.
struct LinkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it holds ("@" = the test folder)
    std::string saved;                                       // the name given to the save
    std::string real;                                        // the file that gets the text
    bool realExists;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class SaveThroughLinks : public TempFolder, public ::testing::WithParamInterface<LinkCase> {
protected:
    std::string expand(const std::string& target) const {
        return target.rfind('@', 0) == 0 ? folder.path().string() + target.substr(1) : target;
    }
};

TEST_P(SaveThroughLinks, ReplacesTheFileAtTheEndAndKeepsTheLinks) {
    const LinkCase& c = GetParam();
    for (const char* below : {"real", "links", "links/deeper"}) fs::create_directory(folder / below);
    if (c.realExists) {
        folder.Write(c.real, "old");
        fs::permissions(folder / c.real, static_cast<fs::perms>(0640));
    }
    for (const auto& [link, target] : c.links) fs::create_symlink(expand(target), folder / link);
    auto expected = folder.Tree();
    expected.insert(c.real);

    const auto error = WriteFileAtomic(folder / c.saved, "new");
    ASSERT_FALSE(error.has_value()) << error->Message();
    EXPECT_EQ(ReadWholeFile(folder / c.real).value(), "new");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / c.real)));
    for (const auto& [link, target] : c.links) {
        EXPECT_TRUE(fs::is_symlink(folder / link)) << link;
        EXPECT_EQ(fs::read_symlink(folder / link).string(), expand(target)) << link;
    }
    if (c.realExists) {
        EXPECT_EQ(ModeOf(folder / c.real), 0640u);
    }
    // Nothing else appeared in any folder on the way: no temporary file.
    EXPECT_EQ(folder.Tree(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Links, SaveThroughLinks,
    ::testing::Values(
        LinkCase{"Absolute", {{"doc.txt", "@/real/doc.txt"}}, "doc.txt", "real/doc.txt", true},
        LinkCase{"Relative", {{"doc.txt", "real/doc.txt"}}, "doc.txt", "real/doc.txt", true},
        LinkCase{"RelativeUpward", {{"links/doc.txt", "../real/doc.txt"}}, "links/doc.txt", "real/doc.txt", true},
        LinkCase{"ChainOfThree",
                 {{"doc.txt", "links/one.txt"},
                  {"links/one.txt", "deeper/two.txt"},
                  {"links/deeper/two.txt", "@/real/doc.txt"}},
                 "doc.txt",
                 "real/doc.txt",
                 true},
        LinkCase{"ThroughALinkedFolder", {{"folder", "real"}, {"doc.txt", "folder/doc.txt"}}, "doc.txt",
                 "real/doc.txt", true},
        LinkCase{"Dangling", {{"links/doc.txt", "../real/new.txt"}}, "links/doc.txt", "real/new.txt", false},
        LinkCase{"DanglingChain", {{"doc.txt", "links/one.txt"}, {"links/one.txt", "@/real/new.txt"}}, "doc.txt",
                 "real/new.txt", false}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(TempFolder, ASaveThroughABrokenLinkFailsAndLeavesTheLinks) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> links;
    } cases[] = {
        {"target folder missing", {{"doc.txt", "no-such-folder/doc.txt"}}},
        {"links in a circle", {{"doc.txt", "other.txt"}, {"other.txt", "doc.txt"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [link, target] : c.links) fs::create_symlink(target, folder / link);
        const auto before = folder.Tree();
        const auto error = WriteFileAtomic(folder / "doc.txt", "new");
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->file, (folder / "doc.txt").string());
        EXPECT_FALSE(error->reason.empty());
        EXPECT_EQ(folder.Tree(), before);
        for (const auto& [link, target] : c.links) {
            EXPECT_EQ(fs::read_symlink(folder / link).string(), target);
            fs::remove(folder / link);
        }
    }
}

TEST_F(TempFolder, AtomicWriteBreaksHardLinks) {
    // As in most editors: the other name keeps the old text.
    folder.Write("doc.txt", "old");
    fs::create_hard_link(folder / "doc.txt", folder / "other.txt");
    ASSERT_FALSE(WriteFileAtomic(folder / "doc.txt", "new").has_value());
    EXPECT_EQ(ReadWholeFile(folder / "doc.txt").value(), "new");
    EXPECT_EQ(ReadWholeFile(folder / "other.txt").value(), "old");
}

TEST_F(TempFolder, BoundedReadStopsOneBytePastTheLimit) {
    constexpr std::size_t kLimit = 100;
    for (std::size_t size : {0u, 1u, 99u, 100u, 101u, 102u, 70000u, 200000u}) {
        SCOPED_TRACE(size);
        std::string content(size, '\0');
        for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>('a' + i % 26);
        folder.Write("doc.txt", content);
        const auto read = ReadFileLimited(folder / "doc.txt", kLimit);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->bytes, content.substr(0, kLimit));
        EXPECT_EQ(read->longer, size > kLimit);
    }
    // Limits at and around the size of the reading buffer.
    const std::string content(65537, 'x');
    folder.Write("doc.txt", content);
    for (std::size_t limit : {0u, 65535u, 65536u, 65537u, 65538u}) {
        SCOPED_TRACE(limit);
        const auto read = ReadFileLimited(folder / "doc.txt", limit);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->bytes.size(), std::min(limit, content.size()));
        EXPECT_EQ(read->longer, content.size() > limit);
    }
}

TEST(Files, BoundedReadOfAnEndlessFileEnds) {
    // A file with no end, such as one that grows faster than it is read, is
    // never held whole.
    const auto read = ReadFileLimited("/dev/zero", 65535, nullptr, Streams::kRead);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->bytes, std::string(65535, '\0'));
    EXPECT_TRUE(read->longer);
}

TEST_F(TempFolder, BoundedReadNamesTheFileAndTheReasonItCannotBeRead) {
    fs::create_directory(folder / "folder");
    for (const char* name : {"missing.txt", "folder"}) {
        SCOPED_TRACE(name);
        FileError error;
        EXPECT_FALSE(ReadFileLimited(folder / name, 10, &error).has_value());
        EXPECT_EQ(error.file, (folder / name).string());
        EXPECT_FALSE(error.reason.empty());
        FileError whole;
        EXPECT_FALSE(ReadWholeFile(folder / name, &whole).has_value());
        EXPECT_EQ(whole.reason, error.reason);
    }
}

TEST(Lines, ReadingAcceptsCrCrLfAndLf) {
    EXPECT_EQ(ReadLines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(ReadLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(ReadLines("\n\r"), (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(ReadLines("").empty());
    EXPECT_EQ(ReadLines("\r\n\n"), (std::vector<std::string>{"", ""}));  // CR LF is one end, the LF another
}

TEST(Lines, WritingEndsEveryLineWithCrLf) {
    EXPECT_EQ(WriteLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(Lines, TextBoxBreaksMapToCrLf) {
    EXPECT_EQ(FileToBoxText("a\r\nb\rc\nd"), "a\nb\nc\nd");
    EXPECT_EQ(BoxToFileText("a\nb\n"), "a\r\nb\r\n");
    const std::string file = "line 1\r\nline 2\r\n";
    EXPECT_EQ(BoxToFileText(FileToBoxText(file)), file);
}

struct ValCase {
    const char* text;
    double value;
};

TEST(Number, ValReadsTheLeadingNumber) {
    const ValCase cases[] = {{"1234", 1234}, {"12x", 12},    {"", 0},       {"-5", -5},   {"2.5", 2.5},
                             {"  8  ", 8},   {"abc", 0},     {"+7", 7},     {"-", 0},     {".5", 0.5},
                             {"3.", 3},      {"1.2.3", 1.2}, {" - 4", 0},   {"007", 7}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << '"' << c.text << '"';
}

// Numbers past the range of a double, as a fuzzer or a careless paste gives
// them: read without an exception, and too large for any stored number.
TEST(Number, ValOfANumberPastTheRangeOfADouble) {
    const std::string nines(310, '9');
    const std::string tiny = "0." + std::string(330, '0') + "1";
    const struct {
        const char* name;
        std::string text;
        double value;
    } cases[] = {
        {"310 digits", nines, HUGE_VAL},
        {"310 digits, negative", "-" + nines, -HUGE_VAL},
        {"400 digits with a fraction and text after", "+1" + std::string(399, '0') + ".5 mph", HUGE_VAL},
        {"0. then 330 zeros and a 1", tiny, 0.0},
        {"the same, negative", "-" + tiny, -0.0},
        {"400 leading zeros are still small", std::string(400, '0') + "7", 7.0},
        {"leading zeros before a tiny fraction", std::string(400, '0') + tiny, 0.0},
    };
    for (const auto& c : cases) {
        double value = 0;
        ASSERT_NO_THROW(value = Val(c.text)) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
        EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.name;
        const bool fits = std::fabs(c.value) < 32768;
        EXPECT_EQ(RoundToInt16(value).has_value(), fits) << c.name;
    }
}

// Under a locale whose decimal sign is a comma the point still is the decimal
// sign: a document or roster reads the same on every desktop.
TEST(Number, ValIgnoresTheLocale) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) && std::string(std::localeconv()->decimal_point) == ",") {
            comma = name;
            break;
        }
    }
    if (!comma) {
        std::setlocale(LC_NUMERIC, saved.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is installed (install locales-all)";
    }
    const ValCase cases[] = {{"3.5", 3.5}, {"-2.25", -2.25}, {"3,5", 3}, {".5", 0.5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << '"' << c.text << "\" under " << comma;
    EXPECT_EQ(RoundToInt16(Val("8.5")), 8);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Number, RoundsHalvesToEven) {
    const std::pair<double, long long> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4, 2},
                                                  {2.6, 3}, {-2.6, -3}, {0.5, 0}, {1.5, 2}, {7, 7}};
    for (auto [value, rounded] : cases) EXPECT_EQ(RoundHalfEven(value), rounded) << value;
    EXPECT_TRUE(InInt16(-32768));
    EXPECT_TRUE(InInt16(32767));
    EXPECT_FALSE(InInt16(32768));
    EXPECT_FALSE(InInt16(-32769));
    const std::pair<double, std::optional<std::int16_t>> stored[] = {
        {32767.4, 32767}, {32767.5, std::nullopt}, {-32768.5, -32768}, {-32768.6, std::nullopt},
        {1e30, std::nullopt}, {-1e30, std::nullopt}, {2.5, 2}};
    for (auto [value, expected] : stored) EXPECT_EQ(RoundToInt16(value), expected) << value;
}

TEST(Files, BareFileNameTakesThePartAfterTheLastSeparator) {
    EXPECT_EQ(BareFileName("/home/u/REC9703.TXT"), "REC9703.TXT");
    EXPECT_EQ(BareFileName("C:\\LOGS\\rec.txt"), "rec.txt");
    EXPECT_EQ(BareFileName("plain.txt"), "plain.txt");
}

}  // namespace
}  // namespace orvanta

namespace orvanta {
namespace {

TEST(Processors, QuotaLineGivesTheProcessorsItGrantsRoundedUp) {
    struct Case {
        const char* line;
        std::optional<unsigned> granted;
    };
    const Case cases[] = {
        {"max 100000\n", std::nullopt}, {"200000 100000\n", 2u}, {"150000 100000", 2u}, {"50000 100000", 1u},
        {"1500000 100000", 15u},         {"0 100000", std::nullopt}, {"100000 0", std::nullopt},
        {"", std::nullopt},              {"100000", std::nullopt},   {"-1 100000", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ProcessorsOfQuota(c.line), c.granted) << '"' << c.line << '"';
}

// A thread pinned to fewer processors counts only those: the affinity is
// per thread, so the pinning stays inside this test.
TEST(Processors, AffinityLimitsTheCount) {
    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) allowed.push_back(cpu);
    EXPECT_LE(UsableProcessors(), allowed.size());
    for (std::size_t want : {std::size_t{1}, std::size_t{2}}) {
        if (want > allowed.size()) continue;
        std::thread([&] {
            cpu_set_t some;
            CPU_ZERO(&some);
            for (std::size_t i = 0; i < want; ++i) CPU_SET(allowed[i], &some);
            ASSERT_EQ(::sched_setaffinity(0, sizeof some, &some), 0);
            EXPECT_GE(UsableProcessors(), 1u);
            EXPECT_LE(UsableProcessors(), want);
        }).join();
    }
}

// Every call made once, from batches on several threads at once and from
// batches started inside work, on a pool smaller than the batches.
TEST(WorkPool, RunsEveryCallOnceFromManyAndNestedBatches) {
    WorkPool pool(3);
    constexpr std::size_t kOuter = 7, kInner = 50;
    std::vector<std::vector<std::atomic<int>>> calls(4);
    for (auto& c : calls) c = std::vector<std::atomic<int>>(kOuter * kInner);
    std::vector<std::thread> callers;
    for (std::size_t caller = 0; caller < calls.size(); ++caller)
        callers.emplace_back([&, caller] {
            pool.Run(kOuter, [&](std::size_t outer) {
                pool.Run(kInner, [&](std::size_t inner) { ++calls[caller][outer * kInner + inner]; });
            });
        });
    for (std::thread& caller : callers) caller.join();
    for (const auto& c : calls)
        for (const auto& count : c) EXPECT_EQ(count.load(), 1);
}

// The first exception comes back to the caller once every call has ended.
TEST(WorkPool, AnExceptionComesBackAfterTheOtherCallsEnd) {
    WorkPool pool(2);
    std::atomic<int> ended{0};
    EXPECT_THROW(pool.Run(20,
                          [&](std::size_t i) {
                              if (i == 3) throw std::runtime_error("call 3");
                              std::this_thread::sleep_for(std::chrono::milliseconds(1));
                              ++ended;
                          }),
                 std::runtime_error);
    EXPECT_EQ(ended.load(), 19);
}

// The calls run on the pool's threads while beside waits for them there,
// even while every thread the pool began with is busy with other work.
TEST(WorkPool, BesideMayWaitForTheCallsWhileThePoolIsBusy) {
    WorkPool pool(1);
    std::latch busy(1), release(1);
    // The pool's one thread held by a call that waits to be let go.
    std::thread other([&] {
        pool.RunBeside(
            1,
            [&](std::size_t) {
                busy.count_down();
                release.wait();
            },
            [&] { busy.wait(); });
    });
    busy.wait();
    std::mutex mutex;
    std::condition_variable changed;
    int done = 0;
    bool sawAll = false;
    pool.RunBeside(
        4,
        [&](std::size_t) {
            std::lock_guard lock(mutex);
            ++done;
            changed.notify_all();
        },
        [&] {
            std::unique_lock lock(mutex);
            sawAll = changed.wait_for(lock, std::chrono::seconds(10), [&] { return done == 4; });
            release.count_down();
        });
    other.join();
    EXPECT_TRUE(sawAll);
}

// A thread of the pool with a table of its own no longer holds the other
// threads' descriptors: the end of a pipe closed here is closed for it too.
TEST(OwnDescriptorTable, DropsTheCopiesOfOtherThreadsDescriptors) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::latch own(1), finish(1);
    int polled = 0;
    short events = 0;
    WorkPool pool(1);
    pool.RunBeside(
        1,
        [&](std::size_t) {
            OwnDescriptorTable();
            own.count_down();
            finish.wait();
        },
        [&] {
            own.wait();
            ::close(ends[1]);
            pollfd reading{ends[0], POLLIN, 0};
            // Ended when no writer is left anywhere in the process.
            polled = ::poll(&reading, 1, 5000);
            events = reading.revents;
            finish.count_down();
        });
    EXPECT_EQ(polled, 1);
    EXPECT_TRUE(events & POLLHUP);
    ::close(ends[0]);
}

// A thread that gives the pool work and helps with it keeps its
// descriptors: only the pool's own threads take a table of their own.
TEST(OwnDescriptorTable, TheThreadHelpingThePoolKeepsItsDescriptors) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    bool kept = false;
    std::thread caller([&] {
        WorkPool pool(1);
        std::atomic<int> onCaller{0};
        const auto self = std::this_thread::get_id();
        // So many calls that this thread runs some of them itself.
        pool.Run(200, [&](std::size_t) {
            OwnDescriptorTable();
            if (std::this_thread::get_id() == self) ++onCaller;
        });
        kept = onCaller.load() > 0 && ::fcntl(ends[1], F_GETFD) != -1;
    });
    caller.join();
    EXPECT_TRUE(kept);
    ::close(ends[0]);
    ::close(ends[1]);
}

}  // namespace
}  // namespace orvanta
