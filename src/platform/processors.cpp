// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/processors.h"

#include <sched.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <thread>

namespace orvanta {
namespace {

std::optional<unsigned long long> Number(std::string_view text) {
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A small file of the kernel's, read whole; empty when it cannot be. Read
// without a stream: every run reads several of these before its threads
// start, and a stream's setting up costs more than the reading.
std::string SmallFile(const std::string& file) {
    std::string text;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

// The cgroup path of this process under the controller named (cgroup v1),
// or under the unified hierarchy when controller is empty.
std::optional<std::string> OwnCgroup(const std::string& cgroups, std::string_view controller) {
    std::string_view rest = cgroups;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string line(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        const auto first = line.find(':');
        const auto second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        const std::string_view list = std::string_view(line).substr(first + 1, second - first - 1);
        bool named = controller.empty() ? list.empty() : false;
        for (std::size_t at = 0; !controller.empty() && at <= list.size();) {
            const auto comma = std::min(list.find(',', at), list.size());
            named = named || list.substr(at, comma - at) == controller;
            at = comma + 1;
        }
        if (named) return line.substr(second + 1);
    }
    return std::nullopt;
}

std::optional<std::string> FirstLine(const std::string& file) {
    const std::string text = SmallFile(file);
    if (text.empty()) return std::nullopt;
    return text.substr(0, text.find('\n'));
}

// The smallest quota on the way from the process's cgroup up to the root:
// a parent's limit binds its children too. quota(folder) reads one level.
template <class Quota>
std::optional<unsigned> LeastOnPath(const std::string& mount, std::string path, const Quota& quota) {
    std::optional<unsigned> least;
    for (;;) {
        const auto granted = quota(mount + (path == "/" ? std::string() : path));
        if (granted && (!least || *granted < *least)) least = granted;
        if (path.empty() || path == "/") break;
        const auto slash = path.rfind('/');
        path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
    }
    return least;
}

std::optional<unsigned> CgroupProcessors() {
    const std::string cgroups = SmallFile("/proc/self/cgroup");
    if (const auto group = OwnCgroup(cgroups, {})) {
        if (auto least = LeastOnPath("/sys/fs/cgroup", *group, [](const std::string& folder) {
                const auto line = FirstLine(folder + "/cpu.max");
                return line ? ProcessorsOfQuota(*line) : std::nullopt;
            }))
            return least;
    }
    // cgroup v1: the quota and the period in two files, -1 for no limit.
    if (const auto group = OwnCgroup(cgroups, "cpu")) {
        return LeastOnPath("/sys/fs/cgroup/cpu", *group, [](const std::string& folder) -> std::optional<unsigned> {
            const auto quota = FirstLine(folder + "/cpu.cfs_quota_us");
            const auto period = FirstLine(folder + "/cpu.cfs_period_us");
            if (!quota || !period || quota->starts_with('-')) return std::nullopt;
            return ProcessorsOfQuota(*quota + " " + *period);
        });
    }
    return std::nullopt;
}

}  // namespace

std::optional<unsigned> ProcessorsOfQuota(std::string_view cpuMax) {
    while (!cpuMax.empty() && (cpuMax.back() == '\n' || cpuMax.back() == ' ')) cpuMax.remove_suffix(1);
    const auto blank = cpuMax.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const auto quota = Number(cpuMax.substr(0, blank));
    const auto period = Number(cpuMax.substr(blank + 1));
    if (!quota || !period || *period == 0 || *quota == 0) return std::nullopt;
    return static_cast<unsigned>((*quota + *period - 1) / *period);
}

unsigned UsableProcessors() {
    unsigned count = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) count = static_cast<unsigned>(CPU_COUNT(&set));
    if (count == 0) count = std::thread::hardware_concurrency();
    if (const auto quota = CgroupProcessors(); quota && *quota < count) count = *quota;
    return count == 0 ? 1 : count;
}

}  // namespace orvanta
