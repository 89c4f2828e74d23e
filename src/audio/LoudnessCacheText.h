// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Loudness.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One clip's measurement as the cache keeps it: complete measurements only.
struct LoudnessEntry {
    std::string path;
    FileStamp file;
    Loudness loudness;

    bool operator==(const LoudnessEntry&) const = default;
};

// The cache's text. Its first line names it and its version; each line after it is one entry, its fields
// split by tabs:
//   <size> <mtime ns> <has audio 0|1> <integrated LUFS> <true peak dBTP> <range LU> <seconds> <path>
// A figure below every level (silence) is "-inf". The path comes last, with '%', tabs, line ends and every
// other control byte written as %XX, so that any path fits on its line.
inline constexpr std::string_view kLoudnessCacheHeader = "quorvel loudness cache 1";

// The entries in the order of the text. Nothing when its first line is not the header: the text is another
// version's or no cache at all, and none of it is taken. A line that is damaged in any way (a field
// missing or too many, a figure that is no number or cannot be, a bad escape) is left out.
std::optional<std::vector<LoudnessEntry>> ParseLoudnessCache(std::string_view text);

// The text for the entries, in their order, up to the last that fits within maxBytes (so the file stays
// within what is read back).
std::string FormatLoudnessCache(const std::vector<LoudnessEntry>& entries, std::size_t maxBytes);
