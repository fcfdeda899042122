// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/stats.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <cstring>
#include <mutex>
#include <span>
#include <thread>

#include "platform/cp1252.h"
#include "platform/processors.h"
#include "platform/text_lines.h"
#include "report/report_line.h"
#include "stats/file_pool.h"
#include "platform/line_scan.h"

namespace orvanta {
namespace {

// Raw place columns 10-36: municipality, blank, state, blank, region.
constexpr std::size_t kPlaceStart = 9;
constexpr std::size_t kPlaceWidth = 27;
constexpr std::size_t kUnitStart = 59;

// Days since 1 March of year 0, by the days-from-civil method; only the
// order and the way back matter.
int DayNumber(const CivilDate& date) {
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    const int era = y / 400;
    const int yoe = y - era * 400;
    const int mp = (date.month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + date.day - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
}

CivilDate DateOfDay(int day) {
    const int era = day / 146097;
    const int doe = day - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

int MonthIndex(const CivilDate& date) { return date.year * 12 + date.month - 1; }

// Texts numbered in the order first met, in an open-addressing table of
// numbers: no allocation per text beyond the text itself (none for a short
// one), which matters with a hundred thousand units.
class Interner {
public:
    std::uint32_t Id(std::string_view text) {
        // Lines in a row mostly share their place, train, model and builder.
        if (last_ < names_.size() && names_[last_] == text) return last_;
        return Id(text, std::hash<std::string_view>()(text));
    }
    // The same, with the text's hash already known.
    std::uint32_t Id(std::string_view text, std::size_t hash) {
        if ((names_.size() + 1) * 2 > slots_.size()) Grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const std::uint32_t slot = slots_[at];
            if (slot == 0) {
                const auto id = static_cast<std::uint32_t>(names_.size());
                names_.emplace_back(text);
                hashes_.push_back(hash);
                slots_[at] = id + 1;
                return last_ = id;
            }
            if (hashes_[slot - 1] == hash && names_[slot - 1] == text) return last_ = slot - 1;
        }
    }
    const std::string& Name(std::uint32_t id) const { return names_[id]; }
    std::size_t size() const { return names_.size(); }

private:
    void Grow() {
        std::vector<std::uint32_t> slots(std::max<std::size_t>(64, slots_.size() * 2), 0);
        const std::size_t mask = slots.size() - 1;
        for (std::uint32_t id = 0; id < names_.size(); ++id) {
            std::size_t at = hashes_[id] & mask;
            while (slots[at] != 0) at = (at + 1) & mask;
            slots[at] = id + 1;
        }
        slots_ = std::move(slots);
    }

    std::vector<std::string> names_;
    std::vector<std::size_t> hashes_;  // by number
    std::vector<std::uint32_t> slots_;  // number + 1; 0 is free
    std::uint32_t last_ = 0;
};

// Where a sighting stands in time: the day, then file order, then line order.
struct Order {
    int day = 0;
    std::size_t file = 0;
    std::size_t line = 0;
    auto operator<=>(const Order&) const = default;
};

enum DimensionIndex { kByMarks, kByModel, kByBuilder, kByPlace, kByYear, kByMonth, kDimensions };

// Lists that may hold the same entry many times are made unique when they
// reach this size, and again whenever they have doubled since.
constexpr std::size_t kCompactAtLeast = 1 << 16;
constexpr std::size_t kTrainBuckets = 16;

template <class T>
void SortUnique(std::vector<T>& items) {
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
}

void Bump(std::vector<std::int64_t>& counts, std::size_t id, std::int64_t by = 1) {
    if (counts.size() <= id) counts.resize(id + 1, 0);
    counts[id] += by;
}

// A train symbol stands by its hash: two symbols could only be taken for one
// train if their hashes were equal on the same day at the same place, and
// numbering hundreds of thousands of symbols costs far more.
struct TrainKey {
    int day = 0;
    std::uint32_t place = 0;
    std::size_t symbol = 0;
    auto operator<=>(const TrainKey&) const = default;
};

std::string RawPlaceName(std::string_view raw) {
    return PlaceName(raw.substr(0, kMunicipalityWidth), raw.substr(kMunicipalityWidth + 1, kStateWidth),
                     raw.substr(kMunicipalityWidth + kStateWidth + 2));
}

// Keys (railroads, models, builders, raw places, train symbols, years,
// months) numbered once for the whole run. Each thread numbers the keys it
// meets itself and asks the shared list, under its lock, only for a key new
// to that thread: a few hundred times in a run.
class SharedKeys {
public:
    std::uint32_t Id(std::string_view text) {
        std::lock_guard lock(mutex_);
        return keys_.Id(text);
    }
    // Once the counting threads have ended.
    const Interner& keys() const { return keys_; }

private:
    std::mutex mutex_;
    Interner keys_;
};

class LocalKeys {
public:
    std::uint32_t Id(std::string_view text, SharedKeys& shared) {
        const std::uint32_t local = keys_.Id(text);
        if (local == shared_.size()) shared_.push_back(shared.Id(text));
        return shared_[local];
    }
    // A number as a key: its bytes stand for it. Small numbers (years,
    // months) are looked up by value, not by text.
    std::uint32_t Id(int number, SharedKeys& shared) {
        if (number >= 0 && number < kByValue) {
            auto& page = byValue_[static_cast<std::size_t>(number) / kPage];
            if (!page) {
                page = std::make_unique<std::array<std::uint32_t, kPage>>();
                page->fill(kUnknown);
            }
            std::uint32_t& id = (*page)[static_cast<std::size_t>(number) % kPage];
            if (id == kUnknown) id = Id(std::string_view(reinterpret_cast<const char*>(&number), sizeof number), shared);
            return id;
        }
        return Id(std::string_view(reinterpret_cast<const char*>(&number), sizeof number), shared);
    }

private:
    static constexpr int kByValue = 1 << 15;  // months of years up to 2730
    static constexpr std::size_t kPage = 256;  // a run meets a few pages of them
    static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;
    Interner keys_;
    std::vector<std::uint32_t> shared_;  // by local number
    // The key of each small number, in pages made when first needed.
    std::array<std::unique_ptr<std::array<std::uint32_t, kPage>>, kByValue / kPage> byValue_;
};

int NumberOfKey(const std::string& key) {
    int number = 0;
    std::memcpy(&number, key.data(), sizeof number);
    return number;
}

// Which units were seen with which key, a row of bits over the units per key.
struct SeenWith {
    std::vector<std::vector<std::uint64_t>> rows;
    void Set(std::uint32_t key, std::uint32_t unit) {
        if (rows.size() <= key) rows.resize(key + 1);
        auto& row = rows[key];
        if (row.size() <= unit / 64) row.resize(unit / 64 + 1, 0);
        row[unit / 64] |= std::uint64_t{1} << (unit % 64);
    }
};

struct UnitState {
    std::int64_t seen = 0;
    Order first;
    std::size_t firstAt = 0;  // the first sighting's line in its shard's lines
    std::size_t firstSize = 0;
    int lastDay = 0;
};

// The units are shared by every thread, each unit in the shard its name's
// hash picks, so memory holds every unit once however many threads count,
// and threads seldom wait for the same lock.
constexpr unsigned kShardBits = 6;
constexpr unsigned kShards = 1u << kShardBits;

struct UnitShard {
    std::mutex mutex;
    Interner names;
    std::vector<UnitState> units;
    std::string firstLines;  // side by side; a unit's line again when an earlier first turns up
    std::array<SeenWith, kDimensions> seenWith;
};

struct SharedRun {
    std::array<UnitShard, kShards> shards;
    SharedKeys marks, models, builders, places, years, months;
};

std::size_t ShardOf(std::size_t hash) { return hash >> (sizeof hash * 8 - kShardBits); }

// What one thread counts besides the units: sightings per key and the
// trains, under the run's key numbers.
struct Tally {
    SharedRun* run = nullptr;
    std::size_t lines = 0;
    std::int64_t reportLines = 0;
    std::int64_t locomotives = 0;
    std::int64_t trainOnly = 0;
    std::optional<int> firstDay;
    std::optional<int> lastDay;

    LocalKeys marks, models, builders, places, years, months;
    std::array<std::vector<std::int64_t>, kDimensions> sightings;  // by key
    std::vector<std::int64_t> monthLines;                          // report lines by month key
    // By day in buckets, each made unique as it grows: trains of different
    // days never equal, so the buckets are merged one at a time at the end.
    struct TrainBucket {
        std::vector<TrainKey> trains;
        std::size_t compactAt = kCompactAtLeast;
    };
    std::array<TrainBucket, kTrainBuckets> trains;
    std::vector<LineRef> others;  // the first kOtherLinesKept
    std::int64_t otherCount = 0;

    // Lines of one file, numbered on from lineNumber (the lines before them).
    void AddBlock(std::string_view bytes, std::size_t file, std::size_t& lineNumber) {
        ForEachLine(bytes, [&](std::string_view line, std::size_t number) { AddLine(line, {file, number}); },
                    lineNumber);
        AddPending();
        for (TrainBucket& bucket : trains) {
            if (bucket.trains.size() < bucket.compactAt) continue;
            SortUnique(bucket.trains);
            bucket.compactAt = std::max<std::size_t>(kCompactAtLeast, bucket.trains.size() * 2);
        }
    }

    void AddLine(std::string_view line, LineRef where) {
        ++lines;
        SightingView sighting;
        if (!ReadSighting(line, sighting)) {
            // Files are taken in list order and read in line order, so the
            // first lines met are the first of the thread's share.
            if (others.size() < kOtherLinesKept) others.push_back(where);
            ++otherCount;
            return;
        }
        ++reportLines;
        const int day = DayNumber(sighting.date);
        if (!firstDay || day < *firstDay) firstDay = day;
        if (!lastDay || day > *lastDay) lastDay = day;
        const std::uint32_t month = months.Id(MonthIndex(sighting.date), run->months);
        Bump(monthLines, month);
        const std::uint32_t place = places.Id(line.substr(kPlaceStart, kPlaceWidth), run->places);
        if (!sighting.trainSymbol.empty()) {
            const TrainKey train{day, place, std::hash<std::string_view>()(sighting.trainSymbol)};
            auto& bucket = trains[static_cast<std::size_t>(day) % kTrainBuckets].trains;
            if (bucket.empty() || bucket.back() != train) bucket.push_back(train);
        }
        if (sighting.kind == SightingKind::kTrainOnly) {
            ++trainOnly;
            return;
        }
        ++locomotives;
        std::array<std::uint32_t, kDimensions> keys{};
        // One rule for what a unit is: "cr 6512", "CR6512" and "CR 6512" are one.
        const std::string_view unitColumn = line.substr(kUnitStart, kUnitWidth);
        keys[kByMarks] = marks.Id(UnitMarks(unitColumn), run->marks);
        keys[kByModel] = models.Id(sighting.model, run->models);
        keys[kByBuilder] = builders.Id(sighting.builder, run->builders);
        keys[kByPlace] = place;
        keys[kByYear] = years.Id(BuildYear(sighting.buildDate), run->years);
        keys[kByMonth] = month;
        for (int d = 0; d < kDimensions; ++d) Bump(sightings[d], keys[d]);

        std::string name = UnitIdentity(unitColumn);
        const std::size_t hash = std::hash<std::string_view>()(name);
        pending.push_back({std::move(name), hash, {day, where.file, where.line}, line, keys});
    }

    // The sightings of a block, handed to the units' shards a shard at a
    // time: one lock per shard and block rather than one per line.
    void AddPending() {
        std::array<std::uint32_t, kShards + 1> starts{};
        for (const Pending& p : pending) ++starts[ShardOf(p.hash) + 1];
        for (unsigned s = 0; s < kShards; ++s) starts[s + 1] += starts[s];
        byShard.resize(pending.size());
        auto next = starts;
        for (std::uint32_t i = 0; i < pending.size(); ++i) byShard[next[ShardOf(pending[i].hash)]++] = i;
        // Shards another thread holds are left for a second round, and each
        // thread starts at a shard of its own, so threads do not queue up.
        std::array<bool, kShards> done{};
        for (int round = 0; round < 2; ++round) {
            for (unsigned k = 0; k < kShards; ++k) {
                const unsigned s = (k + firstShard) % kShards;
                if (done[s] || starts[s] == starts[s + 1]) continue;
                UnitShard& shard = run->shards[s];
                std::unique_lock lock(shard.mutex, std::defer_lock);
                if (round == 0 ? !lock.try_lock() : (lock.lock(), false)) continue;
                for (std::uint32_t at = starts[s]; at < starts[s + 1]; ++at) AddToShard(pending[byShard[at]], shard);
                done[s] = true;
            }
        }
        firstShard = (firstShard + 17) % kShards;
        pending.clear();
    }

    struct Pending {
        std::string name;
        std::size_t hash;
        Order order;
        std::string_view line;  // in the block being read
        std::array<std::uint32_t, kDimensions> keys;
    };
    std::vector<Pending> pending;
    std::vector<std::uint32_t> byShard;
    unsigned firstShard = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this) / 64 % kShards);

    static void AddToShard(const Pending& p, UnitShard& shard) {
        const std::uint32_t unit = shard.names.Id(p.name, p.hash);
        if (unit == shard.units.size()) shard.units.emplace_back();
        UnitState& state = shard.units[unit];
        if (state.seen++ == 0 || p.order < state.first) {
            state.first = p.order;
            state.firstAt = shard.firstLines.size();
            state.firstSize = p.line.size();
            shard.firstLines.append(p.line);
        }
        state.lastDay = std::max(state.lastDay, p.order.day);
        for (int d = 0; d < kDimensions; ++d) shard.seenWith[d].Set(p.keys[d], unit);
    }
};

std::int64_t CountBits(const std::vector<std::uint64_t>& row) {
    std::int64_t count = 0;
    for (std::uint64_t word : row) count += std::popcount(word);
    return count;
}

// One column of the tables under the run's key numbers.
struct Dimension {
    std::vector<std::int64_t> sightings;
    std::vector<std::int64_t> units;  // distinct units
};

std::int64_t UnitsOf(const Dimension& dimension, std::size_t key) {
    return key < dimension.units.size() ? dimension.units[key] : 0;
}

bool MoreSightingsFirst(const CountRow& a, const CountRow& b) {
    return std::tie(b.sightings, a.key) < std::tie(a.sightings, b.key);
}

// Names numbered for the run, as the tables show them.
struct NameList {
    std::vector<std::string> names;
    const std::string& Name(std::uint32_t id) const { return names[id]; }
    std::size_t size() const { return names.size(); }
};

template <class Names>
std::vector<CountRow> CountRows(const Names& keys, const Dimension& dimension) {
    std::vector<CountRow> rows;
    rows.reserve(keys.size());
    for (std::uint32_t id = 0; id < keys.size(); ++id) {
        const std::int64_t sightings = id < dimension.sightings.size() ? dimension.sightings[id] : 0;
        rows.push_back({keys.Name(id), sightings, UnitsOf(dimension, id)});
    }
    std::sort(rows.begin(), rows.end(), MoreSightingsFirst);
    return rows;
}

std::vector<CountRow> YearRows(const Dimension& years) {
    std::vector<CountRow> rows;
    for (std::size_t year = 1; year < years.sightings.size(); ++year)
        if (years.sightings[year] > 0)
            rows.push_back({std::to_string(year), years.sightings[year], UnitsOf(years, year)});
    // No year last.
    if (!years.sightings.empty() && years.sightings[0] > 0) rows.push_back({"", years.sightings[0], UnitsOf(years, 0)});
    return rows;
}

// Keys merged under new numbers: into[key] is the new number of key. Units
// seen with any of the keys merged into one count once.
struct KeyMerge {
    std::vector<std::uint32_t> into;
    std::size_t count = 0;
    int base = 0;  // numeric keys: new number 0 is this value
};

// Sightings and distinct units of column d under merged keys.
Dimension MergedDimension(const std::vector<Tally>& tallies, SharedRun& run, int d, const KeyMerge& merge) {
    Dimension dimension;
    dimension.sightings.assign(merge.count, 0);
    dimension.units.assign(merge.count, 0);
    for (const Tally& tally : tallies)
        for (std::size_t key = 0; key < tally.sightings[d].size(); ++key)
            dimension.sightings[merge.into[key]] += tally.sightings[d][key];
    // The keys of each merged key, sorted by it, for the merged keys that have any.
    std::vector<std::uint32_t> keysByTarget(merge.into.size());
    for (std::uint32_t key = 0; key < keysByTarget.size(); ++key) keysByTarget[key] = key;
    std::sort(keysByTarget.begin(), keysByTarget.end(), [&merge](std::uint32_t a, std::uint32_t b) {
        return std::tie(merge.into[a], a) < std::tie(merge.into[b], b);
    });
    std::vector<std::uint64_t> merged;
    for (UnitShard& shard : run.shards) {
        auto& rows = shard.seenWith[d].rows;
        for (std::size_t at = 0; at < keysByTarget.size();) {
            const std::uint32_t target = merge.into[keysByTarget[at]];
            std::size_t end = at + 1;
            while (end < keysByTarget.size() && merge.into[keysByTarget[end]] == target) ++end;
            const std::span<const std::uint32_t> keys(keysByTarget.data() + at, end - at);
            at = end;
            if (keys.size() == 1) {
                if (keys[0] < rows.size()) dimension.units[target] += CountBits(rows[keys[0]]);
                continue;
            }
            // Keys merged into one: their rows joined before counting.
            merged.clear();
            for (std::uint32_t key : keys) {
                if (key >= rows.size()) continue;
                const auto& row = rows[key];
                if (merged.size() < row.size()) merged.resize(row.size(), 0);
                for (std::size_t w = 0; w < row.size(); ++w) merged[w] |= row[w];
            }
            dimension.units[target] += CountBits(merged);
        }
        std::vector<std::vector<std::uint64_t>>().swap(rows);
    }
    return dimension;
}

// Keys by their text as the tables show it.
KeyMerge MergeByName(const Interner& keys, NameList& names, std::string (*show)(std::string_view)) {
    KeyMerge merge;
    merge.into.resize(keys.size());
    Interner shown;
    for (std::uint32_t id = 0; id < keys.size(); ++id) {
        std::string name = show(keys.Name(id));
        merge.into[id] = shown.Id(name);
        if (merge.into[id] == names.names.size()) names.names.push_back(std::move(name));
    }
    merge.count = names.size();
    return merge;
}

std::string AsWritten(std::string_view text) { return std::string(text); }

// Numeric keys (years, months) merged under their values, counted from
// the lowest one when fromLowest (month numbers start near 24,000).
KeyMerge MergeByNumber(const Interner& keys, bool fromLowest) {
    KeyMerge merge;
    std::vector<int> numbers;
    for (std::uint32_t id = 0; id < keys.size(); ++id) numbers.push_back(std::max(NumberOfKey(keys.Name(id)), 0));
    if (fromLowest && !numbers.empty()) merge.base = *std::min_element(numbers.begin(), numbers.end());
    for (int number : numbers) {
        merge.into.push_back(static_cast<std::uint32_t>(number - merge.base));
        merge.count = std::max<std::size_t>(merge.count, merge.into.back() + 1);
    }
    return merge;
}

unsigned MergeThreads() { return std::clamp(UsableProcessors(), 1u, 16u); }

// Below this many lines the end of a run is quicker on one thread than
// with the threads started for it.
constexpr std::int64_t kParallelFinishLines = 1 << 16;

// work(0) ... work(count - 1), each on a thread of its own when parallel.
template <class Work>
void RunEach(std::size_t count, bool parallel, const Work& work) {
    if (!parallel) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < count; ++i) threads.emplace_back([&work, i] { work(i); });
}

Statistics Finish(std::vector<Tally>& tallies, SharedRun& run, std::size_t files) {
    Statistics stats;
    Totals& totals = stats.totals;
    totals.files = files;
    std::vector<LineRef> others;
    std::optional<int> firstDay, lastDay;
    for (const Tally& tally : tallies) {
        totals.lines += static_cast<std::int64_t>(tally.lines);
        totals.reportLines += tally.reportLines;
        totals.locomotiveSightings += tally.locomotives;
        totals.trainOnlyLines += tally.trainOnly;
        totals.otherLines += tally.otherCount;
        if (tally.firstDay && (!firstDay || *tally.firstDay < *firstDay)) firstDay = tally.firstDay;
        if (tally.lastDay && (!lastDay || *tally.lastDay > *lastDay)) lastDay = tally.lastDay;
        others.insert(others.end(), tally.others.begin(), tally.others.end());
    }
    if (firstDay) totals.firstDate = DateOfDay(*firstDay);
    if (lastDay) totals.lastDate = DateOfDay(*lastDay);

    NameList marks, models, builders, places;
    const KeyMerge byMarks = MergeByName(run.marks.keys(), marks, AsWritten);
    const KeyMerge byModel = MergeByName(run.models.keys(), models, AsWritten);
    const KeyMerge byBuilder = MergeByName(run.builders.keys(), builders, AsWritten);
    // Places by the names the tables show, so spacing typed by hand does not
    // split one place in two.
    const KeyMerge byPlace = MergeByName(run.places.keys(), places, RawPlaceName);
    const KeyMerge byYear = MergeByNumber(run.years.keys(), false);
    const KeyMerge byMonth = MergeByNumber(run.months.keys(), true);
    const bool parallel = totals.lines >= kParallelFinishLines;
    const KeyMerge* merges[kDimensions] = {&byMarks, &byModel, &byBuilder, &byPlace, &byYear, &byMonth};
    std::array<Dimension, kDimensions> dimensions;
    RunEach(kDimensions, parallel, [&](std::size_t d) {
        dimensions[d] = MergedDimension(tallies, run, static_cast<int>(d), *merges[d]);
    });
    stats.byRailroad = CountRows(marks, dimensions[kByMarks]);
    stats.byModel = CountRows(models, dimensions[kByModel]);
    stats.byBuilder = CountRows(builders, dimensions[kByBuilder]);
    stats.byPlace = CountRows(places, dimensions[kByPlace]);
    stats.byBuildYear = YearRows(dimensions[kByYear]);
    totals.places = static_cast<std::int64_t>(places.size());

    // Each bucket of days on a thread of its own, the tallies' parts freed as
    // they are taken, so the trains are never held twice.
    std::vector<std::vector<TrainKey>> trains(kTrainBuckets);
    RunEach(kTrainBuckets, parallel, [&](std::size_t b) {
        auto& into = trains[b];
        std::size_t compactAt = kCompactAtLeast;
        for (Tally& tally : tallies) {
            auto& part = tally.trains[b].trains;
            for (const TrainKey& train : part) into.push_back({train.day, byPlace.into[train.place], train.symbol});
            std::vector<TrainKey>().swap(part);
            if (into.size() < compactAt) continue;
            SortUnique(into);
            compactAt = std::max(kCompactAtLeast, into.size() * 2);
        }
        SortUnique(into);
    });
    for (const auto& bucket : trains) totals.trains += static_cast<std::int64_t>(bucket.size());

    // Every unit's first sighting read again and kept: a slice of them, one
    // after another, per thread.
    struct Ref {
        Order first;
        std::uint32_t shard;
        std::uint32_t unit;
        bool operator<(const Ref& other) const { return first < other.first; }
    };
    std::vector<Ref> order;
    for (std::uint32_t s = 0; s < kShards; ++s)
        for (std::uint32_t u = 0; u < run.shards[s].units.size(); ++u) order.push_back({run.shards[s].units[u].first, s, u});
    std::sort(order.begin(), order.end());
    totals.units = static_cast<std::int64_t>(order.size());
    stats.firsts.resize(order.size());
    const std::size_t slices = parallel ? MergeThreads() : 1;
    RunEach(slices, parallel, [&](std::size_t slice) {
        const std::size_t end = order.size() * (slice + 1) / slices;
        for (std::size_t i = order.size() * slice / slices; i < end; ++i) {
            const UnitShard& shard = run.shards[order[i].shard];
            const UnitState& unit = shard.units[order[i].unit];
            SightingView first;
            ReadSighting(std::string_view(shard.firstLines).substr(unit.firstAt, unit.firstSize), first);
            // Shown as its first sighting spells it.
            stats.firsts[i] = {UnitName(first.marks, first.number), KeepSighting(first),
                               {unit.first.file, unit.first.line}, unit.seen, DateOfDay(unit.lastDay)};
        }
    });

    const Dimension& months = dimensions[kByMonth];
    std::vector<std::int64_t> monthLines(byMonth.count, 0);
    for (const Tally& tally : tallies)
        for (std::size_t key = 0; key < tally.monthLines.size(); ++key)
            monthLines[byMonth.into[key]] += tally.monthLines[key];
    std::vector<std::int64_t> monthTrains(monthLines.size(), 0);
    for (const auto& bucket : trains)
        for (const TrainKey& train : bucket)
            ++monthTrains[static_cast<std::size_t>(MonthIndex(DateOfDay(train.day)) - byMonth.base)];
    std::vector<std::int64_t> newUnits(monthLines.size(), 0);
    for (const FirstSighting& first : stats.firsts)
        ++newUnits[static_cast<std::size_t>(MonthIndex(first.sighting.date) - byMonth.base)];
    for (std::size_t month = 0; month < monthLines.size(); ++month) {
        if (monthLines[month] == 0) continue;
        const std::int64_t sightings = month < months.sightings.size() ? months.sightings[month] : 0;
        const int number = static_cast<int>(month) + byMonth.base;
        stats.byMonth.push_back({number / 12, number % 12 + 1, monthLines[month], sightings, UnitsOf(months, month),
                                 newUnits[month], monthTrains[month]});
    }

    stats.otherLines = std::move(others);
    std::sort(stats.otherLines.begin(), stats.otherLines.end(),
              [](const LineRef& a, const LineRef& b) { return std::tie(a.file, a.line) < std::tie(b.file, b.line); });
    if (stats.otherLines.size() > kOtherLinesKept) stats.otherLines.resize(kOtherLinesKept);
    return stats;
}

void AddHistory(std::string_view bytes, std::size_t file, const UnitKey& unit, std::vector<HistoryEntry>& history,
                std::size_t& lineNumber) {
    const std::string identity = UnitIdentity(UnitName(unit.marks, unit.number));
    ForEachLine(bytes, [&](std::string_view line, std::size_t number) {
        // Most lines name another unit: look at the unit column before reading the line.
        if (line.size() <= kUnitStart || UnitIdentity(line.substr(kUnitStart, kUnitWidth)) != identity) return;
        SightingView sighting;
        if (ReadSighting(line, sighting) && sighting.kind == SightingKind::kLocomotive)
            history.push_back({KeepSighting(sighting), {file, number}});
    }, lineNumber);
}

void SortHistory(std::vector<HistoryEntry>& history) {
    std::sort(history.begin(), history.end(), [](const HistoryEntry& a, const HistoryEntry& b) {
        return Order{DayNumber(a.sighting.date), a.where.file, a.where.line} <
               Order{DayNumber(b.sighting.date), b.where.file, b.where.line};
    });
}

}  // namespace

std::string PlaceName(std::string_view municipality, std::string_view state, std::string_view region) {
    std::string name;
    for (std::string_view part : {municipality, state, region}) {
        part = TrimBlanks(part);
        if (part.empty()) continue;
        if (!name.empty()) name += ", ";
        name += part;
    }
    return name;
}

Statistics Summarise(const std::vector<std::string_view>& fileBytes) {
    auto run = std::make_unique<SharedRun>();
    std::vector<Tally> tallies(1);
    tallies[0].run = run.get();
    for (std::size_t file = 0; file < fileBytes.size(); ++file) {
        std::size_t lineNumber = 0;
        tallies[0].AddBlock(fileBytes[file], file, lineNumber);
    }
    return Finish(tallies, *run, fileBytes.size());
}

std::vector<HistoryEntry> UnitHistory(const std::vector<std::string_view>& fileBytes, const UnitKey& unit) {
    std::vector<HistoryEntry> history;
    for (std::size_t file = 0; file < fileBytes.size(); ++file) {
        std::size_t lineNumber = 0;
        AddHistory(fileBytes[file], file, unit, history, lineNumber);
    }
    SortHistory(history);
    return history;
}

FileRun<Statistics> SummariseFiles(const std::vector<fs::path>& files, const StatsOptions& options) {
    auto shared = std::make_unique<SharedRun>();
    std::vector<Tally> tallies;
    FileRun<Statistics> run;
    run.end = ReadFilesInPool(files, options, tallies,
                              [&shared](Tally& tally, std::size_t file, std::string_view block, std::size_t& lineNumber) {
                                  tally.run = shared.get();
                                  tally.AddBlock(block, file, lineNumber);
                              });
    if (run.end.Complete()) run.result = Finish(tallies, *shared, files.size());
    return run;
}

FileRun<std::vector<HistoryEntry>> UnitHistoryOfFiles(const std::vector<fs::path>& files, const UnitKey& unit,
                                                      const StatsOptions& options) {
    std::vector<std::vector<HistoryEntry>> found;
    FileRun<std::vector<HistoryEntry>> run;
    run.end = ReadFilesInPool(files, options, found,
                              [&unit](std::vector<HistoryEntry>& history, std::size_t file, std::string_view block,
                                      std::size_t& lineNumber) { AddHistory(block, file, unit, history, lineNumber); });
    if (!run.end.Complete()) return run;
    for (auto& part : found)
        run.result.insert(run.result.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    SortHistory(run.result);
    return run;
}

std::string RunEndMessage(const RunEnd& end) {
    if (!end.error) return {};
    return "Cannot read " + end.error->file + ": " + end.error->reason;
}

}  // namespace orvanta
