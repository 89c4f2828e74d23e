// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// A line of a small name=value file without the blanks around it: spaces, tabs, and the CR of a line
// written with CR LF.
constexpr std::string_view TrimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}
