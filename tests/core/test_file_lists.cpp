// SPDX-License-Identifier: GPL-3.0-or-later
// What the drive, directory and file lists show: the patterns the file list
// takes, the order and choice of entries, and the volume of a folder.
#include <gtest/gtest.h>

#include <cerrno>

#include <optional>

#include "platform/file_lists.h"

#include "temp_folder.h"

namespace orvanta {
namespace {

struct PatternCase {
    const char* name;
    const char* pattern;
    std::optional<std::vector<std::string>> parsed;
};

class FilePattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(FilePattern, IsTakenOrRefused) { EXPECT_EQ(ParseFilePattern(GetParam().pattern), GetParam().parsed); }

using Patterns = std::vector<std::string>;
INSTANTIATE_TEST_SUITE_P(
    Cases, FilePattern,
    ::testing::Values(PatternCase{"one", "*.TXT", Patterns{"*.TXT"}},
                      PatternCase{"two", "REC25*.TXT;REC26*.TXT", Patterns{"REC25*.TXT", "REC26*.TXT"}},
                      PatternCase{"blanks_are_part_of_it", " *.txt", Patterns{" *.txt"}},
                      PatternCase{"empty_parts_dropped", "*.dat;;", Patterns{"*.dat"}},
                      PatternCase{"empty", "", std::nullopt},
                      PatternCase{"separators_only", ";", std::nullopt},
                      PatternCase{"folder", "logs/*.txt", std::nullopt},
                      PatternCase{"backslash_folder", "logs\\*.txt", std::nullopt},
                      PatternCase{"bar", "*.|", std::nullopt},
                      PatternCase{"quote", "\"a\".txt", std::nullopt},
                      PatternCase{"tab", "*.t\txt", std::nullopt}),
    [](const ::testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

using FolderListing = test::TemporaryFolderTest;

TEST_F(FolderListing, FilesMatchAnyPatternInListOrderWithoutHiddenOnesOrFolders) {
    for (const char* name : {"REC9702.TXT", "rec9701.txt", "Rec9703.Txt", ".hidden.txt", "b.dat", "notes.doc"})
        folder.Write(name, "x");
    fs::create_directory(folder / "folder.txt");
    EXPECT_EQ(ListFiles(folder.path(), {"*.txt"}),
              (std::vector<std::string>{"rec9701.txt", "REC9702.TXT", "Rec9703.Txt"}));
    EXPECT_EQ(ListFiles(folder.path(), {"*.DAT", "rec9702.*"}), (std::vector<std::string>{"b.dat", "REC9702.TXT"}));
    EXPECT_TRUE(ListFiles(folder / "missing", {"*.*"}).empty());
}

TEST_F(FolderListing, FoldersInListOrderWithLinksAndWithoutHiddenOnes) {
    for (const char* name : {"ROS", "1997", "archive", ".cache"}) fs::create_directory(folder / name);
    fs::create_directory_symlink(folder / "1997", folder / "Latest");
    folder.Write("file.txt", "x");
    EXPECT_EQ(ListFolders(folder.path()), (std::vector<std::string>{"1997", "archive", "Latest", "ROS"}));
}

// One pass gives both lists, links taken for what they lead to, each folder
// with the id of the folder it leads to (so a search of a tree meets a folder
// linked twice as one), and why a folder cannot be read.
TEST_F(FolderListing, AFolderReadInOnePassTakesLinksForWhatTheyLeadTo) {
    for (const char* name : {"a.txt", "A.TXT", "b.txt", ".hidden.txt", "c.dat"}) folder.Write(name, "x");
    fs::create_directory(folder / "1997");
    fs::create_directory(folder / "dir.txt");
    fs::create_symlink(folder / "b.txt", folder / "linked.txt");
    fs::create_symlink(folder / "gone.txt", folder / "broken.txt");
    fs::create_directory_symlink(folder / "1997", folder / "Latest");
    const FolderEntries entries = ReadFolder(folder.path().native(), {"*.txt"});
    EXPECT_EQ(entries.error, 0);
    EXPECT_EQ(entries.files, (std::vector<std::string>{"A.TXT", "a.txt", "b.txt", "linked.txt"}));
    std::vector<std::string> folders;
    for (const auto& sub : entries.folders) folders.push_back(sub.name);
    EXPECT_EQ(folders, (std::vector<std::string>{"1997", "dir.txt", "Latest"}));
    ASSERT_EQ(entries.folders.size(), 3u);
    EXPECT_EQ(entries.folders[0].inode, entries.folders[2].inode);
    EXPECT_EQ(entries.folders[0].device, entries.folders[2].device);
    EXPECT_NE(entries.folders[0].inode, entries.folders[1].inode);

    EXPECT_EQ(ReadFolder((folder / "missing").native(), {"*.txt"}).error, ENOENT);
}

TEST(Volumes, AFolderLiesOnTheDeepestRootAboveIt) {
    const std::vector<std::string> roots{"/", "/home/ann", "/media/ann/USB"};
    const std::pair<const char*, const char*> cases[] = {
        {"/", "/"},
        {"/home/ann", "/home/ann"},
        {"/home/ann/logs/1997", "/home/ann"},
        {"/home/anne", "/"},  // whole names only
        {"/media/ann/USB/", "/media/ann/USB"},
        {"/media/ann", "/"},
    };
    for (const auto& [path, root] : cases) EXPECT_EQ(VolumeOf(roots, path), root) << path;
    EXPECT_EQ(VolumeOf({"/home/ann"}, "/tmp"), "");
}

}  // namespace
}  // namespace orvanta
