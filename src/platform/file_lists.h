#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the drive, directory and file list boxes show: file patterns as the
// file list takes them, the files and folders of a folder in list order, and
// the volume a folder lies on.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace orvanta {

// A file list's pattern: one or more DOS patterns separated by ";"
// ("*.TXT;*.DAT"). nullopt for a pattern the list refuses: an empty one, or
// one holding a folder separator or a character no file name may hold.
std::optional<std::vector<std::string>> ParseFilePattern(std::string_view pattern);

bool MatchesAny(const std::vector<std::string>& patterns, std::string_view fileName);

// The regular files of folder matching one of the patterns, in list order:
// letter case ignored, then by bytes. Hidden files (a leading ".") are left
// out, as the list boxes leave out hidden files.
std::vector<std::string> ListFiles(const fs::path& folder, const std::vector<std::string>& patterns);

// The folders of folder (symbolic links to folders included), hidden ones
// left out, in list order.
std::vector<std::string> ListFolders(const fs::path& folder);

// A folder read in one pass: its regular files matching the patterns and
// its folders, as ListFiles and ListFolders give them, each folder with the
// device and inode it leads to (through a link too).
struct FolderEntries {
    struct Folder {
        std::string name;
        dev_t device = 0;
        ino_t inode = 0;
    };
    int error = 0;  // the errno when the folder cannot be read
    std::vector<std::string> files;
    std::vector<Folder> folders;
};
FolderEntries ReadFolder(const std::string& folder, const std::vector<std::string>& patterns);

// The root of the volume path lies on: the longest of roots that is path or
// one of its parents; empty when none is.
std::string VolumeOf(const std::vector<std::string>& roots, const std::string& path);

}  // namespace orvanta
