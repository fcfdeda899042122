#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A folder of its own below the system's temporary folder for a test that
// works on files, removed again with all it holds.
#include <gtest/gtest.h>

#include <linux/magic.h>
#include <stdlib.h>
#include <sys/statfs.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files.h"

namespace orvanta::test {

class TemporaryFolder {
public:
    explicit TemporaryFolder(const fs::path& below = fs::temp_directory_path()) {
        // mkdtemp gives a name no other test, run or process holds.
        std::string name = (below / "orvanta-test-XXXXXX").string();
        if (!::mkdtemp(name.data())) ADD_FAILURE() << "cannot make a folder like " << name;
        path_ = name;
    }
    ~TemporaryFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
        if (!ec) return;
        // A test may leave a folder it locked: unlock every folder and retry.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const fs::path& name) const { return path_ / name; }

    // Writes bytes as they are to a file named relative to the folder (or
    // by its whole path) and gives its whole path.
    fs::path Write(const fs::path& name, std::string_view bytes) const {
        const fs::path file = path_ / name;
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) ADD_FAILURE() << "cannot write " << file;
        return file;
    }
    // The bytes of a file named relative to the folder (or by its whole
    // path), or "<missing>" when it cannot be read.
    std::string Read(const fs::path& name) const { return ReadWholeFile(path_ / name).value_or("<missing>"); }

    // The names in the folder itself (or one below it), in name order.
    std::vector<std::string> Names(const fs::path& below = {}) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_ / below))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every entry at any depth, links not followed, as paths relative to the folder.
    std::set<std::string> Tree() const {
        std::set<std::string> out;
        for (const auto& entry : fs::recursive_directory_iterator(path_))
            out.insert(entry.path().lexically_relative(path_).string());
        return out;
    }

private:
    fs::path path_;
};

// A test with a temporary folder made before it and removed after it.
class TemporaryFolderTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
};

// Where a folder held in memory (tmpfs) may be made, for what only such
// files do; empty when there is none.
inline fs::path MemoryFolderBase() {
    struct statfs system {};
    if (::statfs("/dev/shm", &system) == 0 && system.f_type == TMPFS_MAGIC) return "/dev/shm";
    return {};
}

// A test with a temporary folder held in memory; skipped where none can be.
class MemoryFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (MemoryFolderBase().empty()) GTEST_SKIP() << "no tmpfs at /dev/shm";
    }
    TemporaryFolder folder{MemoryFolderBase().empty() ? fs::temp_directory_path() : MemoryFolderBase()};
};

}  // namespace orvanta::test
