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

// libavfilter's bwdif, one picture per field (send_field), each frame's own field order (parity=auto, so
// top- and bottom-field-first frames alike). With deint=interlaced it passes a frame whose
// progressive_frame flag is set as it is, at the frame's own rate, so a progressive clip or the progressive
// stretch of a mixed one is not touched. bwdif interpolates the missing lines with less flicker and fewer
// jagged edges than yadif, and on this machine's class of CPU it also costs less.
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
