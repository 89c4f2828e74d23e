// SPDX-License-Identifier: GPL-3.0-or-later
// Where the clip that plays stands and how long it is, and the seeks that move it.
#include "MpvDecoder.h"

#include "MpvDecoderParts.h"

#include <algorithm>
#include <limits>

using namespace mpvdecoder;

std::int32_t MpvDecoder::Duration() {
    if (const std::optional<MpvFollowing::HeldEnd> before = following.clipBefore())
        return before->lengthMs;
    if (!hasClip())
        return 0;
    std::optional<std::int64_t> ours = clip.scannedMs ? clip.scannedMs : clip.estimatedMs;
    if (clip.runs)
        ours = clip.runs->lengthMs();
    if (ours)
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(*ours, 0, std::numeric_limits<std::int32_t>::max()));
    return clip.mpvDuration ? Milliseconds(*clip.mpvDuration) : 0;
}

std::int32_t MpvDecoder::Position() {
    if (const std::optional<MpvFollowing::HeldEnd> before = following.clipBefore())
        return before->positionMs;
    if (!hasClip())
        return positionUnloaded;
    catchUpPosition();
    std::int32_t value = 0;
    if (clip.standInMs) {
        value = *clip.standInMs;
    } else if (seek.inFlight(Clock::now())) {
        value = seek.target();
    } else {
        lastSeekTarget.reset();
        const std::int32_t length = Duration();
        if (clip.stage == Stage::Ended || clip.eof) // the seek bar reaches the end, or the cut
            value = following.cutOf(clip.entryId).value_or(length);
        else
            value = Milliseconds(clip.timePos.value_or(0));
        if (length > 0)
            value = std::min(value, length);
    }
    lastReported = value;
    return value;
}

void MpvDecoder::setPosition(std::int32_t ms) {
    // The panel still shows the clip before at its cut: nothing of it is the new clip's.
    if (following.clipBefore())
        return;
    if (!hasClip()) {
        positionUnloaded = ms;
        return;
    }
    // The panel writes back what it read every 100 ms; that must never disturb playback.
    if (ms == lastReported || ms == lastSeekTarget || clip.stage != Stage::Loaded)
        return;
    // Held within the clip: a seek past the end lands somewhere wrong. A seek to the very end is fine.
    const std::int32_t length = Duration();
    const std::int32_t target = length > 0 ? std::clamp(ms, 0, length) : std::max(ms, 0);
    if (target == lastReported)
        return;
    if (clip.reloading) { // mpv takes the seek once the new entry is loaded
        clip.seekAfterReload = clip.standInMs = lastSeekTarget = target;
        return;
    }
    issueSeek(target);
}

void MpvDecoder::issueSeek(std::int32_t target) {
    const std::uint64_t replyId = seek.start(target, Clock::now());
    const std::string seconds = SecondsText(target);
    const char* args[] = {"seek", seconds.c_str(), "absolute+exact", nullptr};
    if (const int error = mpv_command_async(requireHandle(), replyId, args); error < 0) {
        seek.clear();
        throw DecoderError("seek: " + std::string(mpv_error_string(error)));
    }
    ++seekCount;
    lastSeekTarget = target;
    clip.standInMs.reset(); // the seek's target stands in from here
}

// What mpv reports as time-pos while a seek runs: the target, held within its own idea of the length.
double MpvDecoder::seekStandIn() const {
    const double target = seek.target() / 1000.0;
    return clip.mpvDuration ? std::clamp(target, 0.0, std::max(0.0, *clip.mpvDuration)) : target;
}
