// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small helpers of the libmpv decoder, shared by its source files.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mpv/client.h>
#include <string>
#include <string_view>

namespace mpvdecoder {

// Every path is a local file: a relative one gets "./", so that "http://host/a.mpg" or "av://x" is a folder
// name like any other. An absolute path cannot be taken for a URL (a protocol starts with a letter).
inline std::string LocalPath(const std::string& path) {
    return !path.empty() && path[0] == '/' ? path : "./" + path;
}

inline std::int32_t Milliseconds(double seconds) {
    const double ms = std::round(seconds * 1000.0);
    return static_cast<std::int32_t>(std::clamp(ms, 0.0, double(std::numeric_limits<std::int32_t>::max())));
}

inline std::string SecondsText(std::int32_t ms) {
    const std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
    return std::to_string(ms / 1000) + "." + fraction;
}

inline std::int64_t EntryId(const mpv_node& result) {
    if (result.format != MPV_FORMAT_NODE_MAP)
        return -1;
    for (int i = 0; i < result.u.list->num; ++i)
        if (std::string_view(result.u.list->keys[i]) == "playlist_entry_id" &&
            result.u.list->values[i].format == MPV_FORMAT_INT64)
            return result.u.list->values[i].u.int64;
    return -1;
}

} // namespace mpvdecoder
