// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoudnessCacheText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

// Turns loudness entries into lines of text and back. Formatting writes each number in the
// shortest form that reads back as the same value and escapes the path; parsing splits a line at
// its tabs and checks each field strictly, so one bad field drops that line and the rest are still
// read. Completeness is not written: a parsed entry is marked complete. The two directions must
// change together, along with the header when the format does.
constexpr char kHex[] = "0123456789ABCDEF";

// Bytes from 0x80 up pass unchanged, so UTF-8 paths stay readable. The percent sign is escaped
// because it starts an escape.
bool Escaped(unsigned char byte) {
    return byte == '%' || byte < 0x20 || byte == 0x7F;
}

std::string EscapePath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (!Escaped(byte)) {
            out += c;
            continue;
        }
        out += '%';
        // The high half comes first: a tab, 0x09, becomes %09, and a percent sign becomes %25.
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Lowercase digits are refused too, as EscapePath writes only uppercase.
    return -1;
}

std::optional<std::string> UnescapePath(std::string_view text) {
    std::string path;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A raw control byte is never written by EscapePath, so it marks damage; an extra tab in
        // the line is caught here.
        if (Escaped(static_cast<unsigned char>(text[i])) && text[i] != '%')
            return std::nullopt;
        if (text[i] != '%') {
            path += text[i];
            continue;
        }
        // Both digits must lie within the text: in a path ending in %4 the test fails, and low is
        // not read either.
        const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0))
            return std::nullopt; // no path holds a NUL
        // For %25, 2 << 4 | 5 is 37, the percent sign. The loop's own step passes the sign, the
        // line below the two digits.
        path += static_cast<char>(high << 4 | low);
        i += 2;
    }
    if (path.empty())
        return std::nullopt;
    return path;
}

template <class Number> std::optional<Number> ParseNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so 12x would pass as 12 without the
    // test of end. A value out of range gives an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A level in dB: a finite number, or -inf for nothing at all.
std::optional<double> ParseLevel(std::string_view text) {
    const auto value = ParseNumber<double>(text);
    // from_chars also reads nan and inf; of the values that are not finite, only minus infinity is
    // let through.
    if (!value || !(std::isfinite(*value) || *value == -HUGE_VAL))
        return std::nullopt;
    return value;
}

std::optional<double> ParseAmount(std::string_view text) {
    const auto value = ParseNumber<double>(text);
    if (!value || !std::isfinite(*value) || *value < 0)
        return std::nullopt;
    return value;
}

constexpr std::size_t kFields = 8;

std::optional<std::array<std::string_view, kFields>> SplitFields(std::string_view line) {
    std::array<std::string_view, kFields> fields;
    // Seven cuts at tabs leave the eighth field, the path, as the rest of the line.
    for (std::size_t i = 0; i + 1 < kFields; ++i) {
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos)
            return std::nullopt;
        fields[i] = line.substr(0, tab);
        line.remove_prefix(tab + 1);
    }
    fields[kFields - 1] = line; // the path has no raw tab: a tab here leaves a bad escape
    return fields;
}

std::optional<LoudnessEntry> ParseEntry(std::string_view line) {
    const auto fields = SplitFields(line);
    if (!fields)
        return std::nullopt;
    const auto& f = *fields;
    const auto size = ParseNumber<std::int64_t>(f[0]);
    const auto mtime = ParseNumber<std::int64_t>(f[1]);
    const bool audioField = f[2] == "0" || f[2] == "1";
    const auto integrated = ParseLevel(f[3]);
    const auto peak = ParseLevel(f[4]);
    const auto range = ParseAmount(f[5]);
    const auto seconds = ParseAmount(f[6]);
    auto path = UnescapePath(f[7]);
    // The modification time may be negative, a date before 1970, but a size may not: -1 is the
    // stamp of a file never opened.
    if (!size || *size < 0 || !mtime || !audioField || !integrated || !peak || !range || !seconds || !path)
        return std::nullopt;
    return LoudnessEntry{
        std::move(*path), {*size, *mtime}, {f[2] == "1", *integrated, *peak, *range, *seconds, true}};
}

template <class Number> void AppendNumber(std::string& out, Number value) {
    // Ample for a 64-bit integer or the shortest form of a double; should to_chars fail, nothing
    // is appended.
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    out.append(text, error == std::errc() ? end : text);
}

std::string FormatEntry(const LoudnessEntry& entry) {
    std::string line;
    AppendNumber(line, entry.file.size);
    line += '\t';
    AppendNumber(line, entry.file.mtimeNs);
    line += entry.loudness.hasAudio ? "\t1\t" : "\t0\t";
    for (const double figure : {entry.loudness.integratedLufs, entry.loudness.truePeakDbtp,
                                entry.loudness.rangeLu, entry.loudness.measuredSeconds}) {
        // Minus infinity is written as -inf, which ParseLevel reads back.
        AppendNumber(line, figure);
        line += '\t';
    }
    line += EscapePath(entry.path);
    line += '\n';
    return line;
}

} // namespace

std::optional<std::vector<LoudnessEntry>> ParseLoudnessCache(std::string_view text) {
    const auto end = text.find('\n');
    // The header needs its line end and must match exactly, so an empty text is refused.
    if (end == std::string_view::npos || text.substr(0, end) != kLoudnessCacheHeader)
        return std::nullopt;
    text.remove_prefix(end + 1);
    std::vector<LoudnessEntry> entries;
    while (!text.empty()) {
        const auto lineEnd = text.find('\n');
        // A last line without its end was cut off while written by something else than us: not taken.
        if (lineEnd == std::string_view::npos)
            break;
        if (auto entry = ParseEntry(text.substr(0, lineEnd)))
            entries.push_back(std::move(*entry));
        text.remove_prefix(lineEnd + 1);
    }
    return entries;
}

std::string FormatLoudnessCache(const std::vector<LoudnessEntry>& entries, std::size_t maxBytes) {
    std::string text(kLoudnessCacheHeader);
    text += '\n';
    for (const LoudnessEntry& entry : entries) {
        const std::string line = FormatEntry(entry);
        // Only whole lines are written, and the first that does not fit ends the text even if a
        // later one would, so the entries kept are the first in the caller's order. The header is
        // written whatever maxBytes is.
        if (text.size() + line.size() > maxBytes)
            break;
        text += line;
    }
    return text;
}
