// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// Milliseconds as "HH:MM:SS": hours, minutes and seconds, each of at least two digits. Division truncates,
// so 59999 ms is 00:00:59; hours have no upper limit (100 h is 100:00:00).
//
// Negative counts (a decoder may report a few milliseconds before the first frame) are written as the
// count's magnitude with a leading "-" (-61000 is -00:01:01), and as plain 00:00:00 when under a second, so
// the label never shows a stray sign or a field like "0-1".
std::string FormatClipTime(std::int32_t ms);
