// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// Paths are 8-bit text with "/" as the only separator.

// The text after the last "/"; the whole path without one; empty when the path ends in "/".
std::string FileNamePart(std::string_view path);

// Whether a path names an MPEG clip: the last four bytes of its file-name part, ASCII capitals lowered,
// are one of ".mpg", ".m2v", ".m2p", ".dat", ".vob", ".mpv", ".mps", ".pss", ".vro" or "mpeg".
bool IsMpegName(std::string_view path);
