// SPDX-License-Identifier: GPL-3.0-or-later
#include "Deinterlace.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, Deinterlace>, 3> kModes{{
    {"auto", Deinterlace::Interlaced},
    {"yes", Deinterlace::Every},
    {"no", Deinterlace::Off},
}};

} // namespace

std::optional<Deinterlace> ParseDeinterlace(std::string_view value) {
    for (const auto& [name, mode] : kModes)
        if (name == value)
            return mode;
    return std::nullopt;
}

// libavfilter's bwdif: one picture per field (send_field), in each frame's own field order (parity=auto),
// so top- and bottom-field-first frames alike. With deint=interlaced a frame the stream flags progressive
// goes through as it came, at its own rate: a progressive clip, or the progressive stretch of a mixed one,
// is not touched. Why bwdif rather than yadif or another: docs/design.md.
std::string DeinterlaceFilter(Deinterlace mode) {
    switch (mode) {
    case Deinterlace::Interlaced:
        return "@deinterlace:bwdif=mode=send_field:parity=auto:deint=interlaced";
    case Deinterlace::Every:
        return "@deinterlace:bwdif=mode=send_field:parity=auto:deint=all";
    case Deinterlace::Off:
        return {};
    }
    return {};
}
