#include "roster/roster_file.h"

#include <algorithm>

#include "platform/cp1252.h"
#include "platform/number.h"

namespace orvanta {
namespace {

void PutInt16(std::string& out, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    out.push_back(static_cast<char>(bits & 0xFF));
    out.push_back(static_cast<char>(bits >> 8));
}

std::int16_t GetInt16(std::string_view bytes, std::size_t offset) {
    const auto lo = static_cast<unsigned char>(bytes[offset]);
    const auto hi = static_cast<unsigned char>(bytes[offset + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

}  // namespace

std::string FitField(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string EncodeRecord(const RosterLine& line) {
    std::string out;
    out.reserve(kRecordSize);
    out += FitField(line.initials, 4);
    PutInt16(out, line.from);
    PutInt16(out, line.to);
    out += FitField(line.model, 7);
    out += FitField(line.builtBy, 6);
    out += FitField(line.builtDate, 11);
    out += FitField(line.notes, 10);
    return out;
}

RosterLine DecodeRecord(std::string_view record) {
    RosterLine line;
    line.initials = std::string(record.substr(0, 4));
    line.from = GetInt16(record, 4);
    line.to = GetInt16(record, 6);
    line.model = std::string(record.substr(8, 7));
    line.builtBy = std::string(record.substr(15, 6));
    line.builtDate = std::string(record.substr(21, 11));
    line.notes = std::string(record.substr(32, 10));
    return line;
}

RosterRead ParseRoster(std::string_view bytes) {
    RosterRead read;
    for (int n = 0; n < kRosterLines; ++n) {
        const std::size_t start = n * kSlotSize;
        if (start >= bytes.size()) break;
        std::string record = EncodeRecord(RosterLine{});
        const std::string_view present = bytes.substr(start, kRecordSize);
        record.replace(0, present.size(), present);
        read.lines[n] = DecodeRecord(record);
        read.slotsRead = n + 1;
    }
    return read;
}

std::string FormatRoster(const RosterLines& lines, std::string_view existing) {
    std::string out;
    out.reserve(std::max(kRosterFileSize, existing.size()));
    for (const auto& line : lines) {
        out += EncodeRecord(line);
        out.append(kSlotSize - kRecordSize, '\0');
    }
    if (existing.size() > kRosterFileSize) out.append(existing.substr(kRosterFileSize));
    return out;
}

std::optional<RosterRead> ReadRosterFile(const fs::path& path, FileError* error) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return RosterRead{};
    auto bytes = ReadWholeFile(path, error);
    if (!bytes) return std::nullopt;
    return ParseRoster(*bytes);
}

std::optional<FileError> WriteRosterFile(const fs::path& path, const RosterLines& lines) {
    std::string existing;
    std::error_code ec;
    if (fs::exists(path, ec)) {
        FileError error;
        auto bytes = ReadWholeFile(path, &error);
        // Without the old bytes the slots past 200 would be lost.
        if (!bytes) return error;
        existing = std::move(*bytes);
    }
    return WriteFileAtomic(path, FormatRoster(lines, existing));
}

RosterCells LineToCells(const RosterLine& line) {
    return {line.initials,    std::to_string(line.from), std::to_string(line.to), line.model,
            line.builtBy,     line.builtDate,            line.notes};
}

std::optional<std::int16_t> NumberCell(std::string_view text) { return RoundToInt16(Val(text)); }

std::optional<RosterLine> CellsToLine(const RosterCells& cells, BadNumberCell* bad) {
    RosterLine line;
    line.initials = FitField(cells[kInitials], kFieldWidths[kInitials]);
    line.model = FitField(cells[kModel], kFieldWidths[kModel]);
    line.builtBy = FitField(cells[kBuiltBy], kFieldWidths[kBuiltBy]);
    line.builtDate = FitField(cells[kBuiltDate], kFieldWidths[kBuiltDate]);
    line.notes = FitField(cells[kNotes], kFieldWidths[kNotes]);
    for (int column : {kFromNumber, kToNumber}) {
        auto value = NumberCell(cells[column]);
        if (!value) {
            if (bad) bad->column = column;
            return std::nullopt;
        }
        (column == kFromNumber ? line.from : line.to) = *value;
    }
    return line;
}

bool IsTemplateRoster(std::string_view path) {
    return Cp1252Upper(BareFileName(path)) == Cp1252Upper(kTemplateRoster);
}

}  // namespace orvanta
