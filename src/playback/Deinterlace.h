// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Which frames the decoder deinterlaces. Interlaced frames are shown as a television shows them: each
// field becomes a picture of its own, so 25 interlaced frames a second give 50 pictures.
enum class Deinterlace {
    Interlaced, // the default: the frames the stream flags as interlaced; progressive frames pass untouched
    Every,      // every frame, progressive ones too: for streams that flag interlaced pictures as progressive
    Off,        // frames reach the screen as they are stored
};

// decoder.conf's "deinterlace": "auto" (the default), "yes" or "no". Nothing for any other value.
std::optional<Deinterlace> ParseDeinterlace(std::string_view value);

// The labelled video filter (libmpv's vf syntax) that deinterlaces in this mode; empty when off.
std::string DeinterlaceFilter(Deinterlace mode);
