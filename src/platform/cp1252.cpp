// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cp1252.h"

#include <array>

namespace orvanta {
namespace {

// 0x80..0x9F; unassigned positions keep their own value.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
    return byte;
}

std::optional<unsigned char> UnicodeToCp1252(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<unsigned char>(code);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == code) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

std::u32string DecodeCp1252(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (char c : bytes) out.push_back(Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::optional<EncodeError> EncodeCp1252(std::u32string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = UnicodeToCp1252(text[i]);
        if (!byte) return EncodeError{i, text[i]};
        out.push_back(static_cast<char>(*byte));
    }
    return std::nullopt;
}

unsigned char Cp1252ToLower(unsigned char b) {
    if (b >= 'A' && b <= 'Z') return b + 32;
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return b + 32;
    if (b == 0x9F) return 0xFF;
    if (b == 0x8A || b == 0x8C || b == 0x8E) return b + 16;
    return b;
}

std::string Cp1252Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(Cp1252ToUpper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace orvanta
