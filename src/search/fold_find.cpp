// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/fold_find.h"

#include <cstring>
#include <optional>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/cp1252.h"

namespace orvanta {
namespace {

struct FoldTable {
    std::array<unsigned char, 256> folded{};
    FoldTable() {
        for (int b = 0; b < 256; ++b) folded[b] = Cp1252ToUpper(static_cast<unsigned char>(b));
    }
};

const FoldTable& Table() {
    static const FoldTable table;
    return table;
}

// How common a folded byte is in report files, higher for more common: the
// anchor is the needle byte with the lowest score, so memchr stops rarely.
int Commonness(unsigned char b) {
    static constexpr std::string_view kLettersByUse = "ETAOINSRHLDCUMFPGWYBVKXJQZ";
    if (b == ' ') return 300;
    if (const auto at = kLettersByUse.find(static_cast<char>(b)); at != std::string_view::npos)
        return 250 - static_cast<int>(at) * 4;
    if (b >= '0' && b <= '9') return 160;
    if (std::string_view(".,-/:").find(static_cast<char>(b)) != std::string_view::npos) return 120;
    return 50;
}

#if defined(__x86_64__)
// The first of two bytes in one pass, 64 bytes at a time: a letter's two
// cases cost one scan instead of one each.
__attribute__((target("avx2"))) const char* FindEither(const char* p, const char* end, char a, char b) {
    const __m256i va = _mm256_set1_epi8(a);
    const __m256i vb = _mm256_set1_epi8(b);
    for (; end - p >= 64; p += 64) {
        const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        const __m256i m0 = _mm256_or_si256(_mm256_cmpeq_epi8(x0, va), _mm256_cmpeq_epi8(x0, vb));
        const __m256i m1 = _mm256_or_si256(_mm256_cmpeq_epi8(x1, va), _mm256_cmpeq_epi8(x1, vb));
        const __m256i any = _mm256_or_si256(m0, m1);
        if (_mm256_testz_si256(any, any)) continue;
        if (const auto mask0 = static_cast<unsigned>(_mm256_movemask_epi8(m0))) return p + __builtin_ctz(mask0);
        return p + 32 + __builtin_ctz(static_cast<unsigned>(_mm256_movemask_epi8(m1)));
    }
    for (; p < end; ++p)
        if (*p == a || *p == b) return p;
    return nullptr;
}

__attribute__((target("avx2"), always_inline)) inline __m256i Either(__m256i x, __m256i a, __m256i b) {
    return _mm256_or_si256(_mm256_cmpeq_epi8(x, a), _mm256_cmpeq_epi8(x, b));
}

// The first p where p[0] is a1 or b1 and p[d] is a2 or b2: two bytes of the
// needle checked at once pass far fewer false candidates to the full
// comparison than one. Every p + d read lies in the haystack (the caller's
// bounds see to that).
__attribute__((target("avx2"))) const char* FindPair(const char* p, const char* end, std::ptrdiff_t d, char a1,
                                                     char b1, char a2, char b2) {
    const __m256i va1 = _mm256_set1_epi8(a1);
    const __m256i vb1 = _mm256_set1_epi8(b1);
    const __m256i va2 = _mm256_set1_epi8(a2);
    const __m256i vb2 = _mm256_set1_epi8(b2);
    for (; end - p >= 64; p += 64) {
        const auto* q = reinterpret_cast<const __m256i*>(p);
        const auto* r = reinterpret_cast<const __m256i*>(p + d);
        const __m256i m0 = _mm256_and_si256(Either(_mm256_loadu_si256(q), va1, vb1),
                                            Either(_mm256_loadu_si256(r), va2, vb2));
        const __m256i m1 = _mm256_and_si256(Either(_mm256_loadu_si256(q + 1), va1, vb1),
                                            Either(_mm256_loadu_si256(r + 1), va2, vb2));
        const __m256i any = _mm256_or_si256(m0, m1);
        if (_mm256_testz_si256(any, any)) continue;
        if (const auto mask0 = static_cast<unsigned>(_mm256_movemask_epi8(m0))) return p + __builtin_ctz(mask0);
        return p + 32 + __builtin_ctz(static_cast<unsigned>(_mm256_movemask_epi8(m1)));
    }
    for (; p < end; ++p)
        if ((*p == a1 || *p == b1) && (p[d] == a2 || p[d] == b2)) return p;
    return nullptr;
}

const bool kOnePassForBoth = __builtin_cpu_supports("avx2");
#else
const char* FindEither(const char*, const char*, char, char) { return nullptr; }
const char* FindPair(const char*, const char*, std::ptrdiff_t, char, char, char, char) { return nullptr; }
const bool kOnePassForBoth = false;
#endif

}  // namespace

unsigned char FoldCase(unsigned char byte) { return Table().folded[byte]; }

FoldedFinder::FoldedFinder(std::string_view needle) {
    needle_.reserve(needle.size());
    for (char c : needle) {
        needle_.push_back(static_cast<char>(FoldCase(static_cast<unsigned char>(c))));
        if (c == '\r' || c == '\n') spansLines_ = true;
    }
    if (needle_.empty()) return;
    for (std::size_t i = 1; i < needle_.size(); ++i)
        if (Commonness(static_cast<unsigned char>(needle_[i])) <
            Commonness(static_cast<unsigned char>(needle_[anchor_])))
            anchor_ = i;
    anchorA_ = static_cast<unsigned char>(needle_[anchor_]);
    anchorB_ = Cp1252ToLower(anchorA_);
    // The second byte to check: the least common of the others, another
    // byte than the anchor where the needle has one.
    std::optional<std::size_t> second;
    auto better = [&](std::size_t i, std::size_t than) {
        const bool iOther = needle_[i] != needle_[anchor_], thanOther = needle_[than] != needle_[anchor_];
        if (iOther != thanOther) return iOther;
        return Commonness(static_cast<unsigned char>(needle_[i])) <
               Commonness(static_cast<unsigned char>(needle_[than]));
    };
    for (std::size_t i = 0; i < needle_.size(); ++i)
        if (i != anchor_ && (!second || better(i, *second))) second = i;
    if (second) {
        pairOffset_ = static_cast<std::ptrdiff_t>(*second) - static_cast<std::ptrdiff_t>(anchor_);
        pairA_ = static_cast<unsigned char>(needle_[*second]);
        pairB_ = Cp1252ToLower(pairA_);
        hasPair_ = true;
    }
}

bool FoldedFinder::MatchesAt(const unsigned char* start) const {
    const auto& fold = Table().folded;
    const auto* needle = reinterpret_cast<const unsigned char*>(needle_.data());
    for (std::size_t i = 0; i < needle_.size(); ++i)
        if (fold[start[i]] != needle[i]) return false;
    return true;
}

std::size_t FoldedFinder::Find(std::string_view haystack, std::size_t from) const {
    return FoldedScanner(*this, haystack).Next(from);
}

FoldedScanner::FoldedScanner(const FoldedFinder& finder, std::string_view haystack)
    : finder_(&finder), haystack_(haystack) {
    const std::size_t m = finder.needle_.size();
    if (m != 0 && m <= haystack.size()) end_ = haystack.size() - m + finder.anchor_ + 1;
}

std::size_t FoldedScanner::Seek(std::size_t at, unsigned char byte) const {
    if (at >= end_) return end_;
    const void* p = std::memchr(haystack_.data() + at, byte, end_ - at);
    return p ? static_cast<std::size_t>(static_cast<const char*>(p) - haystack_.data()) : end_;
}

std::size_t FoldedScanner::SeekEither(std::size_t at) const {
    if (at >= end_) return end_;
    const FoldedFinder& f = *finder_;
    const char* from = haystack_.data() + at;
    const char* end = haystack_.data() + end_;
    const char* p = f.hasPair_ ? FindPair(from, end, f.pairOffset_, static_cast<char>(f.anchorA_),
                                          static_cast<char>(f.anchorB_), static_cast<char>(f.pairA_),
                                          static_cast<char>(f.pairB_))
                               : FindEither(from, end, static_cast<char>(f.anchorA_), static_cast<char>(f.anchorB_));
    return p ? static_cast<std::size_t>(p - haystack_.data()) : end_;
}

std::size_t FoldedScanner::Next(std::size_t from) {
    constexpr std::size_t npos = std::string_view::npos;
    const FoldedFinder& f = *finder_;
    const std::size_t n = haystack_.size();
    if (f.needle_.empty()) return from <= n ? from : npos;
    if (haystack_.size() < f.needle_.size() || from > n - f.needle_.size()) return npos;
    if (haveLast_ && from >= lastFrom_ && (lastFound_ == npos || lastFound_ >= from)) return lastFound_;

    // The anchor byte of a match starting at s sits at s + anchor_.
    const std::size_t first = from + f.anchor_;
    const bool twoCases = f.anchorA_ != f.anchorB_;
    const auto* h = reinterpret_cast<const unsigned char*>(haystack_.data());
    if ((twoCases || f.hasPair_) && kOnePassForBoth) {
        // One position for both cases of the anchor byte (and of the second byte).
        if (!started_ || nextA_ < first) nextA_ = SeekEither(first);
        started_ = true;
        std::size_t found = npos;
        for (std::size_t at = nextA_; at < end_; at = nextA_ = SeekEither(at + 1)) {
            if (f.MatchesAt(h + at - f.anchor_)) {
                found = at - f.anchor_;
                break;
            }
        }
        lastFrom_ = from;
        lastFound_ = found;
        haveLast_ = true;
        return found;
    }
    if (!started_ || nextA_ < first) nextA_ = Seek(first, f.anchorA_);
    if (twoCases && (!started_ || nextB_ < first)) nextB_ = Seek(first, f.anchorB_);
    started_ = true;

    std::size_t found = npos;
    for (;;) {
        const bool takeA = !twoCases || nextA_ <= nextB_;
        const std::size_t at = takeA ? nextA_ : nextB_;
        if (at >= end_) break;
        if (f.MatchesAt(h + at - f.anchor_)) {
            found = at - f.anchor_;
            break;
        }
        if (takeA) nextA_ = Seek(at + 1, f.anchorA_);
        else nextB_ = Seek(at + 1, f.anchorB_);
    }
    lastFrom_ = from;
    lastFound_ = found;
    haveLast_ = true;
    return found;
}

}  // namespace orvanta
