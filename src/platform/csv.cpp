// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/csv.h"

#include <array>

#include <csv.h>

#include <cstdio>

#include "platform/cp1252.h"

namespace orvanta {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kRowEnd = "\r\n";

void AppendUtf8(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The next code point of strict UTF-8 (no overlong forms, no surrogates);
// false at a byte that starts none.
bool NextCodePoint(std::string_view text, std::size_t& at, char32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length;
    char32_t least;
    if (lead < 0x80) {
        code = lead;
        ++at;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return false;
    }
    if (at + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return false;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    at += length;
    return true;
}

// What the bytes of a field ask of it, each read from a table.
constexpr unsigned char kSpecial = 1;   // quotes around the field
constexpr unsigned char kNotPlain = 2;  // more than the byte itself in UTF-8 CSV

unsigned KindsOf(std::string_view text) {
    static constexpr auto kKinds = [] {
        std::array<unsigned char, 256> kinds{};
        for (int c = 0x80; c < 0x100; ++c) kinds[c] = kNotPlain;
        for (char c : {',', '"', '\r', '\n'}) kinds[static_cast<unsigned char>(c)] = kSpecial;
        kinds['"'] |= kNotPlain;
        return kinds;
    }();
    unsigned kinds = 0;
    for (char c : text) kinds |= kKinds[static_cast<unsigned char>(c)];
    return kinds;
}

// A field that starts with a byte order mark is quoted too: at the start of
// the file a reader would drop it.
bool NeedsQuotes(std::string_view text, unsigned kinds) {
    return (kinds & kSpecial) != 0 || text.starts_with(kByteOrderMark);
}
bool NeedsQuotes(std::string_view text) { return NeedsQuotes(text, KindsOf(text)); }

struct ParseState {
    CsvRows rows;
    std::vector<std::string> row;
};

void OnField(void* field, std::size_t length, void* data) {
    auto* state = static_cast<ParseState*>(data);
    state->row.emplace_back(static_cast<const char*>(field), length);
}

void OnRowEnd(int, void* data) {
    auto* state = static_cast<ParseState*>(data);
    state->rows.push_back(std::move(state->row));
    state->row.clear();
}

// Blanks belong to the field: a spreadsheet cell " 12 " reads as typed.
int NoSpaces(unsigned char) { return 0; }

}  // namespace

std::string Utf8FromCp1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char byte : bytes) AppendUtf8(Cp1252ToUnicode(static_cast<unsigned char>(byte)), out);
    return out;
}

bool IsUtf8(std::string_view bytes) {
    char32_t code = 0;
    for (std::size_t at = 0; at < bytes.size();)
        if (!NextCodePoint(bytes, at, code)) return false;
    return true;
}

std::optional<std::string> Cp1252FromUtf8(std::string_view utf8, Utf8Error* bad) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t index = 0;
    for (std::size_t at = 0; at < utf8.size(); ++index) {
        char32_t code = 0;
        if (!NextCodePoint(utf8, at, code)) {
            if (bad) *bad = {index, 0};
            return std::nullopt;
        }
        const auto byte = UnicodeToCp1252(code);
        if (!byte) {
            if (bad) *bad = {index, code};
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
    }
    return out;
}

std::string CsvField(std::string_view text) {
    if (!NeedsQuotes(text)) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// A row of one empty field is written "" : an empty line is no row at all
// to a reader.
bool LoneEmptyField(const std::vector<std::string>& fields) { return fields.size() == 1 && fields[0].empty(); }

std::string CsvRow(const std::vector<std::string>& fields) {
    if (LoneEmptyField(fields)) return "\"\"" + std::string(kRowEnd);
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) row += ',';
        row += CsvField(fields[i]);
    }
    row += kRowEnd;
    return row;
}

namespace {

// One cell, converted to UTF-8 and quoted where it must be. Most are plain
// ASCII with nothing to quote, and are appended whole.
void AppendCp1252Cell(std::string_view cell, std::string& csv) {
    const unsigned kinds = KindsOf(cell);
    const bool quoted = NeedsQuotes(cell, kinds);
    if (quoted) csv += '"';
    if ((kinds & kNotPlain) == 0) {
        csv += cell;
    } else {
        for (char c : cell) {
            if (c == '"') csv += '"';
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) csv += c;
            else AppendUtf8(Cp1252ToUnicode(byte), csv);
        }
    }
    if (quoted) csv += '"';
}

}  // namespace

void AppendCp1252Row(const std::vector<std::string>& cells, std::string& csv) {
    if (LoneEmptyField(cells)) {
        csv += CsvRow(cells);
        return;
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) csv += ',';
        AppendCp1252Cell(cells[i], csv);
    }
    csv += kRowEnd;
}

std::optional<CsvRows> ReadCsv(std::string_view bytes, std::string* reason) {
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        if (reason) *reason = csv_strerror(CSV_ENOMEM);
        return std::nullopt;
    }
    csv_set_space_func(&parser, NoSpaces);
    ParseState state;
    const std::size_t parsed = csv_parse(&parser, bytes.data(), bytes.size(), OnField, OnRowEnd, &state);
    bool failed = parsed != bytes.size();
    if (!failed) failed = csv_fini(&parser, OnField, OnRowEnd, &state) != 0;
    if (failed && reason) *reason = csv_strerror(csv_error(&parser));
    csv_free(&parser);
    if (failed) return std::nullopt;
    return std::move(state.rows);
}

}  // namespace orvanta
