#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 <-> Unicode, lossless for every byte value: the five bytes the
// code page leaves unassigned map to the C1 controls of the same number, so a
// file survives open and save unchanged.
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

char32_t Cp1252ToUnicode(unsigned char byte);
std::optional<unsigned char> UnicodeToCp1252(char32_t code);

std::u32string DecodeCp1252(std::string_view bytes);

// Position (0-based, in code points) and value of the first character that the
// code page cannot hold, when there is one.
struct EncodeError {
    std::size_t index = 0;
    char32_t code = 0;
};
std::optional<EncodeError> EncodeCp1252(std::u32string_view text, std::string& out);

// Case folding of single Windows-1252 bytes, accented letters included.
inline unsigned char Cp1252ToUpper(unsigned char b) {
    if (b >= 'a' && b <= 'z') return b - 32;
    // à..þ except ÷ map to À..Þ; ÿ to Ÿ; š œ ž to Š Œ Ž.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return b - 32;
    if (b == 0xFF) return 0x9F;
    if (b == 0x9A || b == 0x9C || b == 0x9E) return b - 16;
    return b;
}
unsigned char Cp1252ToLower(unsigned char byte);
std::string Cp1252Upper(std::string_view text);

}  // namespace orvanta
