// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_lists.h"

#include <algorithm>

#include "platform/cp1252.h"
#include "platform/wildcard.h"

namespace orvanta {
namespace {

bool Hidden(const std::string& name) { return !name.empty() && name.front() == '.'; }

template <typename Keep>
std::vector<std::string> Entries(const fs::path& folder, Keep keep) {
    // Letter case ignored, then by bytes; each name upper-cased once, not
    // at every comparison (a folder may hold tens of thousands).
    std::vector<std::pair<std::string, std::string>> keyed;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (Hidden(name) || !keep(*it)) continue;
        std::string key = Cp1252Upper(name);
        keyed.emplace_back(std::move(key), std::move(name));
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> names;
    names.reserve(keyed.size());
    for (auto& [key, name] : keyed) names.push_back(std::move(name));
    return names;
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
    return Entries(folder, [&](const fs::directory_entry& entry) {
        std::error_code ec;
        return entry.is_regular_file(ec) && MatchesAny(patterns, entry.path().filename().string());
    });
}

std::vector<std::string> ListFolders(const fs::path& folder) {
    return Entries(folder, [](const fs::directory_entry& entry) {
        std::error_code ec;
        return entry.is_directory(ec);
    });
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
