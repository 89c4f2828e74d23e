// SPDX-License-Identifier: GPL-3.0-or-later
#include "MpvNotices.h"

#include <charconv>
#include <optional>

namespace {

// More than a stream may leave without a time stamp, plus a frame.
constexpr double kUnstampedTailSeconds = 1.0;

// The number that follows label in text.
std::optional<double> NumberAfter(std::string_view text, std::string_view label) {
    const std::size_t at = text.find(label);
    if (at == std::string_view::npos)
        return std::nullopt;
    double value = 0;
    const char* begin = text.data() + at + label.size();
    if (std::from_chars(begin, text.data() + text.size(), value).ec != std::errc())
        return std::nullopt;
    return value;
}

// mpv's timeline warns when a segment ends after libavformat's estimate of its file's end. For a program
// stream that estimate is the last time stamp of each stream plus one frame; but a stamp stands only on the
// first picture (or sound frame) that begins in a packet, and a stream need carry one only every 0.7 s, so
// the estimate falls short of the true end by the pictures that share the last stamped packet: a frame or a
// few when pictures are small. The segments of a clip's timestamp runs last as long as the runs play, so
// they outlast the estimate by that much and no more; a segment longer still is a fault worth the warning.
bool SegmentOutlastsEstimateSlightly(std::string_view text) {
    if (!text.starts_with("EDL: entry "))
        return false;
    const auto uses = NumberAfter(text, " uses ");
    const auto has = NumberAfter(text, " but file has only ");
    return uses && has && *uses - *has <= kUnstampedTailSeconds;
}

// A recording's last picture often shares its packet with the one before, so it has no time stamp of its own;
// the decoder passes on a time for such a picture only when the packet after it comes. At the end of a file,
// and of each run of a timeline, mpv drains its decoder instead, gets that picture without a time, says so,
// and times it a frame after the picture before, which is its true time. A stream that lacks times within
// it makes mpv say so again for the same decoder ("Ignoring further missing PTS warnings."), which warns.
bool LastPictureUntimed(std::string_view text) {
    return text.starts_with("No video PTS! Making something up.");
}

} // namespace

bool IsNoticeOfHealthyClip(std::string_view text) {
    return SegmentOutlastsEstimateSlightly(text) || LastPictureUntimed(text);
}
