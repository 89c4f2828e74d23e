// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The line structure of INI text: where each section and key sits in the bytes, found in one pass, so that
// many lookups need no further scanning and an edit can change exactly the bytes it means to.
//
// Rules: a line ends at "\n", and a "\r" right before it belongs to the line end. Blanks are spaces and
// tabs. After its leading blanks, a line starting with ";" is a comment; one starting with "[" and holding
// a "]" opens a section named by the trimmed text between them; any other line holding "=" is a key line,
// its trimmed text before the first "=" the name and after it the value. Other lines mean nothing. A UTF-8
// byte order mark that an editor put at the start is skipped.

struct IniSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct IniKeyLine {
    IniSpan name;
    // For an empty value: the empty span at the end of the line's text.
    IniSpan value;
};

struct IniSection {
    IniSpan name;
    std::vector<IniKeyLine> keys;
    // The line a new key is placed after: the last key line, or the header when there is none.
    std::size_t lastLineEnd = 0;  // end of that line's text
    std::size_t lastLineNext = 0; // start of the line after it; equals lastLineEnd when it has no line end
};

struct IniLayout {
    // In file order, repeated names included; key lines before the first section belong to none.
    std::vector<IniSection> sections;
    // The file's own line end, taken from its first line; "\r\n" for text without one.
    std::string_view lineEnd;
};

IniLayout ParseIniLayout(std::string_view text);
