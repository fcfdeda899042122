// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/stats.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <cstring>
#include <mutex>
#include <span>
#include <malloc.h>

#include "platform/cp1252.h"
#include "platform/work_pool.h"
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


template <class T>
void SortUnique(std::vector<T>& items) {
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
}

[[gnu::noinline]] void GrowCounts(std::vector<std::int64_t>& counts, std::size_t id) { counts.resize(id + 1, 0); }

// Counted several times a line: the rare growing kept out of the way.
inline void Bump(std::vector<std::int64_t>& counts, std::size_t id, std::int64_t by = 1) {
    if (counts.size() <= id) [[unlikely]]
        GrowCounts(counts, id);
    counts[id] += by;
}

// Report dates have two-digit years: 1930 to 2029.
constexpr int kFirstMonthNumber = 1930 * 12;
constexpr std::size_t kMonthNumbers = 100 * 12;

std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

// A train of a month as one number: its day of the month in the top five
// bits, then a hash of its place (as the tables name it) and train symbol.
// Two trains could only be taken for one if those 59 bits were equal on the
// same day; numbering hundreds of thousands of symbols costs far more.
std::uint64_t TrainNumber(int dayOfMonth, std::uint64_t placeHash, std::uint64_t symbolHash) {
    return (static_cast<std::uint64_t>(dayOfMonth) << 59) | (Mix(placeHash ^ Mix(symbolHash)) >> 5);
}

// A unit's identity (UnitIdentity of its column, at most kUnitWidth
// bytes) in two words.
struct PackedUnit {
    std::uint64_t low = 0;
    std::uint64_t high = 0;  // the ninth byte, and the length from bit 8
    bool operator==(const PackedUnit&) const = default;
};
static_assert(kUnitWidth <= 9);

PackedUnit PackUnit(std::string_view unitColumn) {
    unsigned char bytes[16] = {};
    const std::size_t size = UnitIdentityInto(unitColumn, bytes, 9);
    PackedUnit unit;
    std::memcpy(&unit.low, bytes, 8);
    unit.high = bytes[8] | (static_cast<std::uint64_t>(size) << 8);
    return unit;
}

std::uint64_t HashOf(const PackedUnit& unit) { return Mix(unit.low ^ Mix(unit.high + 0x9E3779B97F4A7C15ULL)); }

// Keys of a word or two (a unit's identity, a short text) numbered in the
// order first met, in an open-addressing table that holds the keys
// themselves: one cache line read per lookup. Hash gives a key's hash.
template <class Key, std::uint64_t (*Hash)(const Key&)>
class WordTable {
public:
    // The key's number; added is set when it is new.
    std::uint32_t Id(const Key& key, std::uint64_t hash, bool& added) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.id == 0) {
                slot = {key, static_cast<std::uint32_t>(++count_)};
                added = true;
                return slot.id - 1;
            }
            if (slot.key == key) {
                added = false;
                return slot.id - 1;
            }
        }
    }

    // The key's number, if it has one.
    std::optional<std::uint32_t> Find(const Key& key, std::uint64_t hash) const {
        if (slots_.empty()) return std::nullopt;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.id == 0) return std::nullopt;
            if (slot.key == key) return slot.id - 1;
        }
    }
    void Prefetch(std::uint64_t hash) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    }

private:
    struct Slot {
        Key key;
        std::uint32_t id = 0;  // number + 1; 0 is free
    };
    void Grow() {
        std::vector<Slot> slots(std::max<std::size_t>(64, slots_.size() * 2));
        const std::size_t mask = slots.size() - 1;
        for (const Slot& slot : slots_) {
            if (slot.id == 0) continue;
            std::size_t at = Hash(slot.key) & mask;
            while (slots[at].id != 0) at = (at + 1) & mask;
            slots[at] = slot;
        }
        slots_ = std::move(slots);
    }
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

std::uint64_t HashOfWord(const std::uint64_t& word) { return Mix(word); }

using UnitTable = WordTable<PackedUnit, HashOf>;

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
        if (text.size() < 8) return ShortId(text, shared);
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
    // A short text (a model, a builder, most railroads) looked up by its size
    // and bytes as one word: no hashing of the text, no comparing of bytes.
    std::uint32_t ShortId(std::string_view text, SharedKeys& shared) {
        std::uint64_t word = text.size();
        for (std::size_t i = 0; i < text.size(); ++i)
            word |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * (i + 1));
        if (word == lastShort_ && !shortShared_.empty()) return lastShortId_;
        bool added = false;
        const std::uint32_t local = shortKeys_.Id(word, Mix(word), added);
        if (added) shortShared_.push_back(shared.Id(text));
        lastShort_ = word;
        return lastShortId_ = shortShared_[local];
    }

    static constexpr int kByValue = 1 << 15;  // months of years up to 2730
    static constexpr std::size_t kPage = 256;  // a run meets a few pages of them
    static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;
    WordTable<std::uint64_t, HashOfWord> shortKeys_;
    std::vector<std::uint32_t> shortShared_;  // by local number
    std::uint64_t lastShort_ = 0;             // the last short text met, and its key
    std::uint32_t lastShortId_ = 0;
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

// Which units were seen with which key: a row of bits over the shard's
// units per key, the rows side by side in one block (a block per shard and
// column rather than one per key, and a bit found in one step).
class SeenWith {
public:
    void Set(std::uint32_t key, std::uint32_t unit) {
        const std::size_t word = unit / 64;
        if (word >= stride_) Widen(word + 1);
        if (key >= keys_) {
            const std::size_t size = (static_cast<std::size_t>(key) + 1) * stride_;
            // Grown by a quarter at a time, not doubled.
            if (size > bits_.capacity()) bits_.reserve(std::max(size, bits_.capacity() + bits_.capacity() / 4));
            bits_.resize(size, 0);
            keys_ = key + 1;
        }
        bits_[key * stride_ + word] |= std::uint64_t{1} << (unit % 64);
    }
    void Prefetch(std::uint32_t key, std::uint32_t unit) const {
        if (key < keys_ && unit / 64 < stride_) __builtin_prefetch(&bits_[key * stride_ + unit / 64]);
    }
    std::span<const std::uint64_t> Row(std::uint32_t key) const {
        if (key >= keys_) return {};
        return {bits_.data() + key * stride_, stride_};
    }
    void Clear() {
        std::vector<std::uint64_t>().swap(bits_);
        keys_ = stride_ = 0;
    }

private:
    // Rows of at least words, an eighth wider than before.
    void Widen(std::size_t words) {
        const std::size_t stride = std::max(words, stride_ + stride_ / 8 + 1);
        std::vector<std::uint64_t> bits(keys_ * stride, 0);
        for (std::size_t key = 0; key < keys_; ++key)
            std::copy_n(bits_.begin() + static_cast<std::ptrdiff_t>(key * stride_), stride_,
                        bits.begin() + static_cast<std::ptrdiff_t>(key * stride));
        bits_ = std::move(bits);
        stride_ = stride;
    }
    std::vector<std::uint64_t> bits_;
    std::size_t keys_ = 0;
    std::size_t stride_ = 0;  // words per row
};

constexpr std::uint32_t kNoKey = 0xFFFFFFFF;

// What each sighting of a unit reads and changes, in one cache line: the
// units are too many to stay in the cache, and a state across two lines
// cost two waits for memory.
struct alignas(64) UnitState {
    std::int64_t seen = 0;
    Order first;
    int lastDay = 0;
    // The keys of its last sighting: most units are seen again with the
    // same model, builder and railroad, so their bits are set once.
    std::array<std::uint32_t, kDimensions> lastKeys;
    UnitState() { lastKeys.fill(kNoKey); }
};
static_assert(sizeof(UnitState) == 64);

// Where a unit's first sighting's line is kept, only read when it changes.
struct FirstLine {
    std::uint64_t at = 0;  // the room of the line, in its shard's lines
    std::size_t size = 0;
    std::size_t room = 0;  // the bytes kept for it there
};

// The units are shared by every thread, each unit in the shard its name's
// hash picks, so memory holds every unit once however many threads count,
// and threads seldom wait for the same lock.
constexpr unsigned kShardBits = 6;
constexpr unsigned kShards = 1u << kShardBits;

// Rooms for the first sightings' lines of a shard, handed out of chunks that
// never move, so growing copies nothing (a shard's lines side by side in one
// string were copied every time it grew, each time into new pages). A room
// is named by its chunk and its place there.
class LineRooms {
public:
    std::uint64_t Take(std::size_t room) {
        handedOut_ += room;
        // A long line has a chunk of its own.
        if (room > kLongest) {
            chunks_.push_back(std::make_unique_for_overwrite<char[]>(room));
            return Name(chunks_.size() - 1, 0);
        }
        if (room > left_) {
            // Small at first, for the many shards of a small run.
            chunk_ = std::clamp<std::size_t>(chunk_ * 2, kFirstChunk, kLargestChunk);
            chunks_.push_back(std::make_unique_for_overwrite<char[]>(chunk_));
            current_ = chunks_.size() - 1;
            used_ = 0;
            left_ = chunk_;
        }
        const std::uint64_t name = Name(current_, used_);
        used_ += room;
        left_ -= room;
        return name;
    }
    char* At(std::uint64_t name) const { return chunks_[name >> 32].get() + (name & 0xFFFFFFFF); }
    bool Fits(std::size_t room) const { return room <= left_ || room > kLongest; }
    std::size_t handedOut() const { return handedOut_; }

private:
    static constexpr std::size_t kFirstChunk = 4 << 10;
    static constexpr std::size_t kLargestChunk = 64 << 10;
    static constexpr std::size_t kLongest = kFirstChunk / 4;
    static std::uint64_t Name(std::size_t chunk, std::size_t at) { return std::uint64_t{chunk} << 32 | at; }
    std::vector<std::unique_ptr<char[]>> chunks_;
    std::size_t current_ = 0, used_ = 0, left_ = 0, chunk_ = 0;
    std::size_t handedOut_ = 0;
};

// A shard's units in blocks that never move, each made as it is reached, so
// growing copies none (a vector grown by a quarter copied every unit some four
// times over, into new pages).
template <class Unit>
class UnitBlocks {
public:
    UnitBlocks() = default;
    UnitBlocks(const UnitBlocks&) = delete;
    UnitBlocks& operator=(const UnitBlocks&) = delete;
    ~UnitBlocks() {
        for (Unit* block : blocks_) std::allocator<Unit>().deallocate(block, kBlock);
    }

    std::size_t size() const { return size_; }
    Unit& operator[](std::size_t i) { return blocks_[i / kBlock][i % kBlock]; }
    const Unit& operator[](std::size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
    void Add() {
        // A block's room is taken whole and its pages touched only as units come.
        if (size_ % kBlock == 0) blocks_.push_back(std::allocator<Unit>().allocate(kBlock));
        new (&blocks_[size_ / kBlock][size_ % kBlock]) Unit();
        ++size_;
    }
    // visit(unit) for each, in number order.
    template <class Visit>
    void ForEach(const Visit& visit) {
        for (std::size_t i = 0; i < size_; ++i) visit(blocks_[i / kBlock][i % kBlock]);
    }

private:
    static constexpr std::size_t kBlock = 1024;
    static_assert(std::is_trivially_destructible_v<Unit>);
    std::vector<Unit*> blocks_;
    std::size_t size_ = 0;
};

struct UnitShard {
    std::mutex mutex;
    UnitTable names;
    UnitBlocks<UnitState> units;
    UnitBlocks<FirstLine> firstLines;  // by unit, as units
    // An earlier first takes its unit's room when it fits there, and a new
    // room otherwise.
    LineRooms lines;
    std::size_t firstLinesKept = 0;  // bytes of the rooms that units hold
    static constexpr std::size_t kCompactFrom = 4096;
    std::array<SeenWith, kDimensions> seenWith;

    void AddUnit() {
        units.Add();
        firstLines.Add();
    }
    void KeepFirst(FirstLine& unit, std::string_view line) {
        if (line.size() <= unit.room) {
            std::memcpy(lines.At(unit.at), line.data(), line.size());
            unit.size = line.size();
            return;
        }
        // Room to spare, as the extras of a unit's sightings differ in length.
        const std::size_t room = (line.size() + 16) & ~std::size_t{15};
        firstLinesKept -= unit.room;
        unit.room = 0;
        // The rooms left behind are dropped before a chunk is begun, once
        // they are a fifth of all.
        if (!lines.Fits(room) && lines.handedOut() >= kCompactFrom &&
            lines.handedOut() > firstLinesKept + firstLinesKept / 4)
            Compact();
        unit.at = lines.Take(room);
        std::memcpy(lines.At(unit.at), line.data(), line.size());
        unit.size = line.size();
        unit.room = room;
        firstLinesKept += room;
    }
    // Only the rooms units hold.
    void Compact() {
        LineRooms kept;
        firstLines.ForEach([&](FirstLine& unit) {
            if (unit.room == 0) return;
            const std::uint64_t to = kept.Take(unit.room);
            std::memcpy(kept.At(to), lines.At(unit.at), unit.size);
            unit.at = to;
        });
        lines = std::move(kept);
    }
};

// The trains of one month, in sorted runs of a block each: blocks seldom
// share a train, so the runs are joined only when there are many of them,
// and each run takes just the room of its trains.
struct MonthTrains {
    std::mutex mutex;
    std::vector<std::vector<std::uint64_t>> runs;
    static constexpr std::size_t kMostRuns = 64;

    // Under the lock.
    void Add(std::vector<std::uint64_t> run) {
        runs.push_back(std::move(run));
        if (runs.size() > kMostRuns) Join();
    }
    // The runs as one, each train once.
    void Join() {
        if (runs.size() < 2) return;
        std::size_t total = 0;
        for (const auto& run : runs) total += run.size();
        std::vector<std::uint64_t> all;
        all.reserve(total);
        for (auto& run : runs) {
            all.insert(all.end(), run.begin(), run.end());
            std::vector<std::uint64_t>().swap(run);
        }
        SortUnique(all);
        runs.assign(1, std::move(all));
    }
    // The distinct trains of the runs, merged by a heap of their heads.
    std::size_t Count() const {
        using Head = std::pair<std::uint64_t, std::uint32_t>;  // a train, its run
        std::vector<Head> heads;
        std::vector<std::size_t> next(runs.size(), 1);
        for (std::uint32_t r = 0; r < runs.size(); ++r)
            if (!runs[r].empty()) heads.push_back({runs[r][0], r});
        std::make_heap(heads.begin(), heads.end(), std::greater<>());
        std::size_t count = 0;
        std::uint64_t last = 0;
        while (!heads.empty()) {
            std::pop_heap(heads.begin(), heads.end(), std::greater<>());
            auto& [train, r] = heads.back();
            if (count == 0 || train != last) ++count;
            last = train;
            if (next[r] < runs[r].size()) {
                train = runs[r][next[r]++];
                std::push_heap(heads.begin(), heads.end(), std::greater<>());
            } else {
                heads.pop_back();
            }
        }
        return count;
    }
};

struct SharedRun {
    std::array<UnitShard, kShards> shards;
    SharedKeys marks, models, builders, places, years, months;
    std::array<MonthTrains, kMonthNumbers> trains;  // by month number from kFirstMonthNumber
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
    // The block's trains by month number; handed to the run's months at
    // the end of each block, so no thread holds more than a block's.
    std::vector<std::pair<std::uint32_t, std::uint64_t>> blockTrains;
    // The hash of each raw place's name as the tables show it, by its key.
    std::vector<std::uint64_t> placeHashes;
    std::vector<LineRef> others;  // the first kOtherLinesKept
    std::int64_t otherCount = 0;

    // Lines of one file, numbered on from lineNumber (the lines before them).
    void AddBlock(std::string_view bytes, std::size_t file, std::size_t& lineNumber) {
        ForEachLine(bytes, [&](std::string_view line, std::size_t number) { AddLine(line, {file, number}); },
                    lineNumber);
        AddPending();
        AddTrains();
    }

    void AddTrains() {
        SortUnique(blockTrains);
        for (std::size_t at = 0; at < blockTrains.size();) {
            const std::uint32_t month = blockTrains[at].first;
            std::size_t end = at;
            while (end < blockTrains.size() && blockTrains[end].first == month) ++end;
            std::vector<std::uint64_t> trains(end - at);
            for (std::size_t i = at; i < end; ++i) trains[i - at] = blockTrains[i].second;
            MonthTrains& into = run->trains.at(month);
            std::lock_guard lock(into.mutex);
            into.Add(std::move(trains));
            at = end;
        }
        blockTrains.clear();
    }

    std::uint64_t PlaceHash(std::uint32_t place, std::string_view raw) {
        if (placeHashes.size() <= place) placeHashes.resize(place + 1, 0);
        std::uint64_t& hash = placeHashes[place];
        if (hash == 0) hash = std::hash<std::string_view>()(RawPlaceName(raw)) | 1;
        return hash;
    }

    // UnitMarks of the sighting's unit, from the parts already read.
    std::string_view MarksOf(const SightingView& sighting) {
        std::string_view marks = sighting.marks, number = sighting.number;
        SplitUnmarkedNumber(marks, number);
        for (std::size_t i = 0; i < marks.size(); ++i)
            upperMarks[i] = static_cast<char>(Cp1252ToUpper(static_cast<unsigned char>(marks[i])));
        return {upperMarks.data(), marks.size()};
    }
    std::array<char, kUnitWidth> upperMarks{};
    // Each line is read into this one (a sighting made for each line was
    // some 200 bytes cleared each time).
    SightingView sighting;

    void AddLine(std::string_view line, LineRef where) {
        ++lines;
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
        const std::string_view rawPlace = line.substr(kPlaceStart, kPlaceWidth);
        const std::uint32_t place = places.Id(rawPlace, run->places);
        if (!sighting.trainSymbol.empty()) {
            const std::pair train(static_cast<std::uint32_t>(MonthIndex(sighting.date) - kFirstMonthNumber),
                                  TrainNumber(sighting.date.day, PlaceHash(place, rawPlace),
                                              std::hash<std::string_view>()(sighting.trainSymbol)));
            if (blockTrains.empty() || blockTrains.back() != train) blockTrains.push_back(train);
        }
        if (sighting.kind == SightingKind::kTrainOnly) {
            ++trainOnly;
            return;
        }
        ++locomotives;
        std::array<std::uint32_t, kDimensions> keys{};
        // One rule for what a unit is: "cr 6512", "CR6512" and "CR 6512" are one.
        const std::string_view unitColumn = line.substr(kUnitStart, kUnitWidth);
        keys[kByMarks] = marks.Id(MarksOf(sighting), run->marks);
        keys[kByModel] = models.Id(sighting.model, run->models);
        keys[kByBuilder] = builders.Id(sighting.builder, run->builders);
        keys[kByPlace] = place;
        keys[kByYear] = years.Id(BuildYear(sighting.buildDate), run->years);
        keys[kByMonth] = month;
        for (int d = 0; d < kDimensions; ++d) Bump(sightings[d], keys[d]);

        const PackedUnit unit = PackUnit(unitColumn);
        pending.push_back({unit, HashOf(unit), {day, where.file, where.line}, line, keys});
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
                // Each unit's slot asked of memory well ahead, its state
                // less far, the rows of bits it will set nearer still: the
                // shard's units and rows are too many to stay in the cache.
                // The numbers found on the way are kept for the adding.
                constexpr std::uint32_t kSlotAhead = 16, kStateAhead = 8, kBitsAhead = 4;
                constexpr std::uint32_t kFound = 16;  // a power of two above kStateAhead
                static_assert(kSlotAhead > kStateAhead && kStateAhead > kBitsAhead && kStateAhead < kFound);
                std::array<std::uint32_t, kFound> found;
                const std::uint32_t begin = starts[s], end = starts[s + 1];
                const auto find = [&](std::uint32_t at) {
                    const Pending& ahead = pending[byShard[at]];
                    const auto unit = shard.names.Find(ahead.unit, ahead.hash);
                    found[at % kFound] = unit.value_or(kNoUnit);
                    if (unit) __builtin_prefetch(&shard.units[*unit]);
                };
                for (std::uint32_t at = begin; at < end && at < begin + kSlotAhead; ++at)
                    shard.names.Prefetch(pending[byShard[at]].hash);
                for (std::uint32_t at = begin; at < end && at < begin + kStateAhead; ++at) find(at);
                for (std::uint32_t at = begin; at < end; ++at) {
                    if (at + kSlotAhead < end) shard.names.Prefetch(pending[byShard[at + kSlotAhead]].hash);
                    if (at + kStateAhead < end) find(at + kStateAhead);
                    if (at + kBitsAhead < end && found[(at + kBitsAhead) % kFound] != kNoUnit) {
                        const Pending& ahead = pending[byShard[at + kBitsAhead]];
                        const std::uint32_t unit = found[(at + kBitsAhead) % kFound];
                        // Only the rows it will set: most of its keys are
                        // those of its last sighting.
                        const UnitState& state = shard.units[unit];
                        for (int d = 0; d < kDimensions; ++d)
                            if (state.lastKeys[d] != ahead.keys[d]) shard.seenWith[d].Prefetch(ahead.keys[d], unit);
                    }
                    AddToShard(pending[byShard[at]], found[at % kFound], shard);
                }
                done[s] = true;
            }
        }
        firstShard = (firstShard + 17) % kShards;
        pending.clear();
    }

    struct Pending {
        PackedUnit unit;
        std::uint64_t hash;
        Order order;
        std::string_view line;  // in the block being read
        std::array<std::uint32_t, kDimensions> keys;
    };
    std::vector<Pending> pending;
    std::vector<std::uint32_t> byShard;
    unsigned firstShard = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this) / 64 % kShards);

    static constexpr std::uint32_t kNoUnit = 0xFFFFFFFF;

    // found: the unit's number when it was found a few sightings before,
    // kNoUnit when it was not there then.
    static void AddToShard(const Pending& p, std::uint32_t found, UnitShard& shard) {
        bool added = false;
        const std::uint32_t unit = found != kNoUnit ? found : shard.names.Id(p.unit, p.hash, added);
        if (added) shard.AddUnit();
        UnitState& state = shard.units[unit];
        if (state.seen++ == 0 || p.order < state.first) {
            state.first = p.order;
            shard.KeepFirst(shard.firstLines[unit], p.line);
        }
        state.lastDay = std::max(state.lastDay, p.order.day);
        for (int d = 0; d < kDimensions; ++d) {
            if (state.lastKeys[d] == p.keys[d]) continue;
            state.lastKeys[d] = p.keys[d];
            shard.seenWith[d].Set(p.keys[d], unit);
        }
    }
};

std::int64_t CountBits(std::span<const std::uint64_t> row) {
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
        SeenWith& seen = shard.seenWith[d];
        for (std::size_t at = 0; at < keysByTarget.size();) {
            const std::uint32_t target = merge.into[keysByTarget[at]];
            std::size_t end = at + 1;
            while (end < keysByTarget.size() && merge.into[keysByTarget[end]] == target) ++end;
            const std::span<const std::uint32_t> keys(keysByTarget.data() + at, end - at);
            at = end;
            if (keys.size() == 1) {
                dimension.units[target] += CountBits(seen.Row(keys[0]));
                continue;
            }
            // Keys merged into one: their rows joined before counting.
            merged.clear();
            for (std::uint32_t key : keys) {
                const auto row = seen.Row(key);
                if (merged.size() < row.size()) merged.resize(row.size(), 0);
                for (std::size_t w = 0; w < row.size(); ++w) merged[w] |= row[w];
            }
            dimension.units[target] += CountBits(merged);
        }
        seen.Clear();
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

unsigned MergeThreads() { return std::clamp(SharedWorkPool().threads(), 1u, 16u); }

// Below this many lines the end of a run is quicker on one thread than
// handed out to the pool's threads.
constexpr std::int64_t kParallelFinishLines = 1 << 16;

// work(0) ... work(count - 1), on the pool's threads when parallel.
template <class Work>
void RunEach(std::size_t count, bool parallel, const Work& work) {
    if (!parallel) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    SharedWorkPool().Run(count, work);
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
    // The columns' units counted (a column each) beside each month's runs
    // joined (a share of the months each).
    std::vector<std::int64_t> monthTrains(byMonth.count, 0);
    std::array<Dimension, kDimensions> dimensions;
    const std::size_t shares = parallel ? MergeThreads() : 1;
    RunEach(kDimensions + shares, parallel, [&](std::size_t step) {
        if (step < kDimensions) {
            dimensions[step] = MergedDimension(tallies, run, static_cast<int>(step), *merges[step]);
            return;
        }
        for (std::size_t m = step - kDimensions; m < kMonthNumbers; m += shares) {
            MonthTrains& month = run.trains[m];
            if (month.runs.empty()) continue;
            monthTrains[static_cast<std::size_t>(static_cast<int>(m) + kFirstMonthNumber - byMonth.base)] =
                static_cast<std::int64_t>(month.Count());
            std::vector<std::vector<std::uint64_t>>().swap(month.runs);
        }
    });
    stats.byRailroad = CountRows(marks, dimensions[kByMarks]);
    stats.byModel = CountRows(models, dimensions[kByModel]);
    stats.byBuilder = CountRows(builders, dimensions[kByBuilder]);
    stats.byPlace = CountRows(places, dimensions[kByPlace]);
    stats.byBuildYear = YearRows(dimensions[kByYear]);
    totals.places = static_cast<std::int64_t>(places.size());

    for (std::int64_t count : monthTrains) totals.trains += count;

    // The bit rows and trains are freed by now; their pages go back before
    // the firsts are made, so the run's peak is the larger of the two.
    malloc_trim(0);
    std::size_t units = 0;
    for (const UnitShard& shard : run.shards) units += shard.units.size();
    // Oldest first: counted out by day, then each day's few put in file and
    // line order. A unit is named by its shard (high half) and its number,
    // and carries its file and line (high and low half) where they fit, so
    // the days are sorted without reading the units again.
    struct Ref {
        std::uint64_t where;
        std::uint64_t unit;
    };
    const auto stateOf = [&run](std::uint64_t unit) -> const UnitState& {
        return run.shards[unit >> 32].units[unit & 0xFFFFFFFF];
    };
    std::vector<Ref> order(units);
    int lowDay = 0;
    std::vector<std::size_t> dayStarts;  // where each day's units begin in order
    const auto putInOrder = [&] {
        if (units > 0) {
            // Every unit's first day is one of the run's days.
            lowDay = *firstDay;
            dayStarts.assign(static_cast<std::size_t>(*lastDay - lowDay) + 2, 0);
            const auto dayOf = [lowDay](const UnitState& unit) {
                return static_cast<std::size_t>(unit.first.day - lowDay);
            };
            bool fits = true;
            for (UnitShard& shard : run.shards)
                shard.units.ForEach([&](const UnitState& unit) {
                    ++dayStarts[dayOf(unit) + 1];
                    fits = fits && unit.first.file <= 0xFFFFFFFF && unit.first.line <= 0xFFFFFFFF;
                });
            for (std::size_t d = 1; d < dayStarts.size(); ++d) dayStarts[d] += dayStarts[d - 1];
            std::vector<std::size_t> next(dayStarts.begin(), dayStarts.end() - 1);
            for (std::uint64_t s = 0; s < kShards; ++s) {
                const UnitBlocks<UnitState>& states = run.shards[s].units;
                for (std::uint64_t u = 0; u < states.size(); ++u) {
                    const Order& first = states[u].first;
                    const std::uint64_t where = fits ? std::uint64_t{first.file} << 32 | first.line : 0;
                    order[next[dayOf(states[u])]++] = {where, s << 32 | u};
                }
            }
            for (std::size_t d = 0; d + 1 < dayStarts.size(); ++d) {
                if (dayStarts[d + 1] - dayStarts[d] < 2) continue;
                const auto from = order.begin() + static_cast<std::ptrdiff_t>(dayStarts[d]);
                const auto to = order.begin() + static_cast<std::ptrdiff_t>(dayStarts[d + 1]);
                if (fits) std::sort(from, to, [](const Ref& a, const Ref& b) { return a.where < b.where; });
                else
                    std::sort(from, to, [&](const Ref& a, const Ref& b) {
                        return stateOf(a.unit).first < stateOf(b.unit).first;
                    });
            }
        }
    };
    // The firsts' room made on the pool (a page fault every 4 KB of it)
    // while they are put in order here.
    const auto makeRoom = [&stats, units](std::size_t) { stats.firsts.resize(units); };
    if (parallel) {
        SharedWorkPool().RunBeside(1, makeRoom, putInOrder);
    } else {
        makeRoom(0);
        putInOrder();
    }
    totals.units = static_cast<std::int64_t>(order.size());
    // The firsts' lines stay where the shards kept them.
    std::array<std::shared_ptr<const LineRooms>, kShards> stores;
    for (std::uint32_t s = 0; s < kShards; ++s)
        stores[s] = std::make_shared<const LineRooms>(std::move(run.shards[s].lines));
    // Every unit's first sighting read again and kept: a slice of them, one
    // after another, per thread.
    const std::size_t slices = parallel ? MergeThreads() : 1;
    RunEach(slices, parallel, [&](std::size_t slice) {
        const std::size_t end = order.size() * (slice + 1) / slices;
        for (std::size_t i = order.size() * slice / slices; i < end; ++i) {
            const std::size_t shard = order[i].unit >> 32, number = order[i].unit & 0xFFFFFFFF;
            const UnitState& unit = stateOf(order[i].unit);
            const auto& store = stores[shard];
            const FirstLine& kept = run.shards[shard].firstLines[number];
            const std::string_view line(store->At(kept.at), kept.size);
            SightingView first;
            ReadSighting(line, first);
            // Shown as its first sighting spells it.
            stats.firsts[i] = {UnitName(first.marks, first.number), line, store, {unit.first.file, unit.first.line},
                               unit.seen, DateOfDay(unit.lastDay)};
        }
    });

    const Dimension& months = dimensions[kByMonth];
    std::vector<std::int64_t> monthLines(byMonth.count, 0);
    for (const Tally& tally : tallies)
        for (std::size_t key = 0; key < tally.monthLines.size(); ++key)
            monthLines[byMonth.into[key]] += tally.monthLines[key];
    std::vector<std::int64_t> newUnits(monthLines.size(), 0);
    for (std::size_t d = 0; d + 1 < dayStarts.size(); ++d)
        newUnits[static_cast<std::size_t>(MonthIndex(DateOfDay(lowDay + static_cast<int>(d))) - byMonth.base)] +=
            static_cast<std::int64_t>(dayStarts[d + 1] - dayStarts[d]);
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

SightingView FirstSighting::sighting() const {
    SightingView read;
    ReadSighting(line, read);
    return read;
}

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
