// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_lists.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/cp1252.h"
#include "platform/wildcard.h"

namespace orvanta {
namespace {

bool Hidden(std::string_view name) { return !name.empty() && name.front() == '.'; }

// Letter case ignored, then by bytes; each name upper-cased once, not at
// every comparison (a folder may hold tens of thousands).
template <class Item, class NameOf>
void SortForList(std::vector<Item>& items, const NameOf& nameOf) {
    std::vector<std::pair<std::string, std::size_t>> keyed;
    keyed.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) keyed.emplace_back(Cp1252Upper(nameOf(items[i])), i);
    std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return nameOf(items[a.second]) < nameOf(items[b.second]);
    });
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (const auto& [key, at] : keyed) sorted.push_back(std::move(items[at]));
    items = std::move(sorted);
}

// The files matching patterns (none when null), and the folders when
// wanted, with their ids when those are wanted too.
FolderEntries Read(const std::string& folder, const std::vector<std::string>* patterns, bool wantFolders,
                   bool folderIds) {
    FolderEntries entries;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        entries.error = errno;
        return entries;
    }
    const int at = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (Hidden(name)) continue;
        const bool wantFile = patterns && MatchesAny(*patterns, name);
        if (!wantFile && !wantFolders) continue;
        bool file = entry->d_type == DT_REG, isFolder = entry->d_type == DT_DIR;
        struct stat info {};
        // A link is taken for what it leads to; a folder's id is wanted too.
        const bool known = entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN;
        if (!known || (isFolder && folderIds)) {
            if (::fstatat(at, entry->d_name, &info, 0) != 0) continue;
            file = S_ISREG(info.st_mode);
            isFolder = S_ISDIR(info.st_mode);
        }
        if (file && wantFile) entries.files.emplace_back(name);
        else if (isFolder && wantFolders) entries.folders.push_back({std::string(name), info.st_dev, info.st_ino});
    }
    // A folder that fails while it is read gives what was read of it.
    ::closedir(dir);
    SortForList(entries.files, [](const std::string& name) -> const std::string& { return name; });
    SortForList(entries.folders, [](const FolderEntries::Folder& f) -> const std::string& { return f.name; });
    return entries;
}

}  // namespace

std::optional<std::vector<std::string>> ParseFilePattern(std::string_view pattern) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= pattern.size()) {
        std::size_t end = pattern.find(';', start);
        if (end == std::string_view::npos) end = pattern.size();
        const std::string_view part = pattern.substr(start, end - start);
        for (unsigned char c : part)
            if (c < 0x20 || std::string_view("/\\<>|\":").find(static_cast<char>(c)) != std::string_view::npos)
                return std::nullopt;
        if (!part.empty()) parts.emplace_back(part);
        start = end + 1;
    }
    if (parts.empty()) return std::nullopt;
    return parts;
}

bool MatchesAny(const std::vector<std::string>& patterns, std::string_view fileName) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& p) { return DosMatch(p, fileName); });
}

std::vector<std::string> ListFiles(const fs::path& folder, const std::vector<std::string>& patterns) {
    return Read(folder.native(), &patterns, false, false).files;
}

std::vector<std::string> ListFolders(const fs::path& folder) {
    std::vector<std::string> names;
    for (auto& entry : Read(folder.native(), nullptr, true, false).folders) names.push_back(std::move(entry.name));
    return names;
}

FolderEntries ReadFolder(const std::string& folder, const std::vector<std::string>& patterns) {
    return Read(folder, &patterns, true, true);
}

std::string VolumeOf(const std::vector<std::string>& roots, const std::string& path) {
    const fs::path p = fs::path(path).lexically_normal();
    std::string best;
    std::size_t bestDepth = 0;
    for (const std::string& root : roots) {
        const fs::path r = fs::path(root).lexically_normal();
        auto [rootEnd, pathAt] = std::mismatch(r.begin(), r.end(), p.begin(), p.end());
        // A trailing "/" of the root gives an empty last component.
        const bool inside = rootEnd == r.end() || (std::next(rootEnd) == r.end() && rootEnd->empty());
        if (!inside) continue;
        const auto depth = static_cast<std::size_t>(std::distance(r.begin(), r.end()));
        if (best.empty() || depth > bestDepth) {
            best = root;
            bestDepth = depth;
        }
    }
    return best;
}

}  // namespace orvanta
