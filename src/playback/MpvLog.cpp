// SPDX-License-Identifier: GPL-3.0-or-later
#include "MpvLog.h"

#include "Log.h"
#include "MpvNotices.h"

namespace {

// The precision of "%.*s" must be an int, and a string_view need not end in a null character,
// hence a length with each text.
int Length(std::string_view s) {
    return static_cast<int>(s.size());
}

void Debug(std::string_view source, std::string_view level, std::string_view text) {
    qCDebug(lcDecoder, "mpv %.*s %.*s: %.*s", Length(source), source.data(), Length(level), level.data(),
            Length(text), text.data());
}

} // namespace

void MpvLog::message(std::string_view source, std::string_view level, std::string_view text) {
    // The empty check comes first, as back() on an empty view is undefined.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    if (IsNoticeOfHealthyClip(text))
        return Debug(source, level, text); // nothing wrong: it uses none of the source's lines either
    // The map's std::less<> lets find take the view itself; a std::string is built only for a
    // source's first counted line.
    auto counted = lines.find(source);
    if (counted == lines.end())
        counted = lines.emplace(std::string(source), 0).first;
    const int count = ++counted->second;
    if (count > kLinesPerSource)
        return Debug(source, level, text);
    qCWarning(lcDecoder, "mpv %.*s %.*s: %.*s", Length(source), source.data(), Length(level), level.data(),
              Length(text), text.data());
    // Equality, not >=, gives this hint once per source, right after its fifth line, until newClip
    // empties the counts.
    if (count == kLinesPerSource)
        qCWarning(lcDecoder, "mpv %.*s: more of this clip's messages only with quorvel.decoder.debug",
                  Length(source), source.data());
}
