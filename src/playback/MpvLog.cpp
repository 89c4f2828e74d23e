// SPDX-License-Identifier: GPL-3.0-or-later
#include "MpvLog.h"

#include "Log.h"

void MpvLog::message(std::string_view source, std::string_view level, std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    auto counted = lines.find(source);
    if (counted == lines.end())
        counted = lines.emplace(std::string(source), 0).first;
    const int count = ++counted->second;
    const auto length = [](std::string_view s) { return static_cast<int>(s.size()); };
    if (count <= kLinesPerSource) {
        qCWarning(lcDecoder, "mpv %.*s %.*s: %.*s", length(source), source.data(), length(level),
                  level.data(), length(text), text.data());
        if (count == kLinesPerSource)
            qCWarning(lcDecoder, "mpv %.*s: more of this clip's messages only with quorvel.decoder.debug",
                      length(source), source.data());
    } else {
        qCDebug(lcDecoder, "mpv %.*s %.*s: %.*s", length(source), source.data(), length(level), level.data(),
                length(text), text.data());
    }
}
