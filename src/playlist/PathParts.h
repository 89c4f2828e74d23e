// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>

// Paths are 8-bit text with "/" as the only separator.

// The text after the last "/"; the whole path without one; empty when the path ends in "/".
std::string FileNamePart(std::string_view path);

// The four-byte endings of MPEG names, lower case.
inline constexpr std::array<std::string_view, 10> kMpegNameEndings = {".mpg", ".m2v", ".m2p", ".dat", ".vob",
                                                                      ".mpv", ".mps", ".pss", ".vro", "mpeg"};

// Whether a path names an MPEG clip: the last four bytes of its file-name part, ASCII capitals lowered,
// are one of kMpegNameEndings.
bool IsMpegName(std::string_view path);
