// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniLayout.h"

namespace {

// Walks the text once, line by line, and records sections and keys as byte offsets into it.
// ParseIniLayout takes each line's bounds from LineAt and hands them to AddLine, which adds keys
// to the section opened last, so lines must come in file order. The offsets fit only the bytes
// they were parsed from, so edited text has to be parsed again.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

struct LineBounds {
    std::size_t begin;
    std::size_t end;  // end of the line's text
    std::size_t next; // start of the following line
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// [begin, end) without the blanks at either end; all blanks gives the empty span at end.
IniSpan Trim(std::string_view text, std::size_t begin, std::size_t end) {
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return {begin, end};
}

LineBounds LineAt(std::string_view text, std::size_t begin) {
    const auto newline = text.find('\n', begin);
    // Here next equals end, which marks a last line without a line end.
    if (newline == std::string_view::npos)
        return {begin, text.size(), text.size()};
    const bool crlf = newline > begin && text[newline - 1] == '\r';
    return {begin, crlf ? newline - 1 : newline, newline + 1};
}

// Returns a literal, not a view into text, so it outlives edits to the bytes.
std::string_view LineEndOf(std::string_view text) {
    const auto newline = text.find('\n');
    const bool bareLf = newline != std::string_view::npos && (newline == 0 || text[newline - 1] != '\r');
    return bareLf ? "\n" : "\r\n";
}

void AddLine(IniLayout& layout, std::string_view text, const LineBounds& line) {
    const IniSpan content = Trim(text, line.begin, line.end);
    if (content.begin == content.end || text[content.begin] == ';')
        return;
    if (text[content.begin] == '[') {
        // The search can run into later lines; only a match before content.end counts, and npos
        // fails that test too.
        const auto close = text.find(']', content.begin);
        if (close < content.end)
            layout.sections.push_back({Trim(text, content.begin + 1, close), {}, line.end, line.next});
        return;
    }
    const auto equals = text.find('=', content.begin);
    if (equals >= content.end || layout.sections.empty())
        return;
    IniSection& section = layout.sections.back();
    // The value is trimmed up to line.end, so "k=  " gives {4, 4}, after the blanks.
    section.keys.push_back({Trim(text, content.begin, equals), Trim(text, equals + 1, line.end)});
    section.lastLineEnd = line.end;
    section.lastLineNext = line.next;
}

} // namespace

IniLayout ParseIniLayout(std::string_view text) {
    IniLayout layout;
    layout.lineEnd = LineEndOf(text);
    // Offsets still count the mark's three bytes.
    std::size_t begin = text.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0;
    while (begin < text.size()) {
        const LineBounds line = LineAt(text, begin);
        AddLine(layout, text, line);
        begin = line.next;
    }
    return layout;
}
