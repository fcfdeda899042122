#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Substring search ignoring Windows-1252 letter case, built for scanning
// whole files: the needle is folded once, and candidates are found with
// memchr on its least common byte in both of that byte's cases.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace orvanta {

// The case-folded form of a byte: the upper-case letter for A to Z, the
// accented letters and S/OE/Z caron and Y diaeresis; every other byte itself.
unsigned char FoldCase(unsigned char byte);

class FoldedFinder {
public:
    explicit FoldedFinder(std::string_view needle);

    // Position of the first occurrence starting at or after from; npos when
    // there is none. An empty needle is found at from (when from <= size).
    std::size_t Find(std::string_view haystack, std::size_t from = 0) const;

    bool empty() const { return needle_.empty(); }
    std::size_t size() const { return needle_.size(); }
    // Whether the needle holds a CR or LF, so it can never lie inside a line.
    bool spansLines() const { return spansLines_; }

private:
    friend class FoldedScanner;
    bool MatchesAt(const unsigned char* start) const;

    std::string needle_;         // folded
    std::size_t anchor_ = 0;     // index of the byte memchr looks for
    unsigned char anchorA_ = 0;  // that byte in its two cases (equal when it has one)
    unsigned char anchorB_ = 0;
    // A second byte, pairOffset_ from the anchor, checked with it in one pass.
    bool hasPair_ = false;
    std::ptrdiff_t pairOffset_ = 0;
    unsigned char pairA_ = 0;
    unsigned char pairB_ = 0;
    bool spansLines_ = false;
};

// Successive searches of one haystack with a from that never goes back. The
// anchor byte's two cases are looked for in one pass where the processor
// allows, else each once; the next position is kept, so a case that does not
// occur at all costs at most one pass over the haystack, not one per search.
class FoldedScanner {
public:
    FoldedScanner(const FoldedFinder& finder, std::string_view haystack);

    // As FoldedFinder::Find; from must be at least the from of the call before.
    std::size_t Next(std::size_t from);

private:
    std::size_t Seek(std::size_t at, unsigned char byte) const;
    std::size_t SeekEither(std::size_t at) const;  // either case of the anchor byte

    const FoldedFinder* finder_;
    std::string_view haystack_;
    std::size_t end_ = 0;  // one past the last place the anchor byte of a match can sit
    std::size_t nextA_ = 0;
    std::size_t nextB_ = 0;
    bool started_ = false;
    std::size_t lastFrom_ = 0;
    std::size_t lastFound_ = 0;
    bool haveLast_ = false;
};

}  // namespace orvanta
