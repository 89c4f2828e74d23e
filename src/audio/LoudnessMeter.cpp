// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoudnessMeter.h"

#include "ClipAudio.h"
#include "EburMeter.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The figures of what the meter was given.
LoudnessResult ResultOf(const ClipAudio& audio, const std::unique_ptr<EburMeter>& meter, bool ended) {
    LoudnessResult result;
    result.file = audio.stamp();
    if (meter && !meter->valid()) {
        result.error = "its audio cannot be measured (" + std::to_string(audio.rate()) + " Hz, " +
                       std::to_string(audio.speakers().size()) + " channels)";
        return result;
    }
    if (meter)
        result.loudness = meter->figures();
    result.loudness.hasAudio = true;
    result.loudness.complete = ended;
    return result;
}

// Whether the measuring ends at the deadline of a limit that may go on past it; asked once.
bool EndsAtDeadline(const ClipAudio& audio, const MeasureLimit& limit,
                    const std::unique_ptr<EburMeter>& meter, bool& asked) {
    if (!limit.goOn || asked || std::chrono::steady_clock::now() < limit.deadline)
        return false;
    asked = true;
    return !limit.goOn(ResultOf(audio, meter, false));
}

// Feeds the clip's samples to the meter up to the limit; true when the audio has ended before it.
bool Measure(ClipAudio& audio, const MeasureLimit& limit, std::unique_ptr<EburMeter>& meter) {
    double seconds = 0;
    bool asked = false;
    std::vector<float> samples;
    for (;;) {
        if (EndsAtDeadline(audio, limit, meter, asked))
            return false;
        if (seconds >= limit.audioSeconds || !audio.next(samples))
            break;
        if (!meter)
            meter = std::make_unique<EburMeter>(audio.rate(), audio.speakers());
        if (!meter->valid())
            break;
        const std::size_t channels = audio.speakers().size();
        std::size_t frames = samples.size() / channels;
        // The last chunk measured is cut at the limit, so that the limit is in samples.
        const double left = (limit.audioSeconds - seconds) * audio.rate();
        if (left < static_cast<double>(frames))
            frames = static_cast<std::size_t>(std::ceil(left));
        seconds += static_cast<double>(frames) / audio.rate();
        meter->add(samples.data(), frames);
    }
    return audio.ended();
}

} // namespace

LoudnessResult MeasureLoudness(const std::string& path, const std::atomic<bool>& cancel,
                               const MeasureLimit& limit) {
    // A deadline that may be gone past is looked at between packets: the reading is never cut inside one.
    const StopCheck stop(cancel, limit.goOn ? std::chrono::steady_clock::time_point::max() : limit.deadline);
    LoudnessResult result;
    ClipAudio audio(path, stop);
    result.file = audio.stamp();
    switch (audio.state()) {
    case ClipAudio::State::Failed:
        result.error = audio.error();
        return result;
    case ClipAudio::State::Stopped:
        return result;
    case ClipAudio::State::NoAudio:
        result.loudness.complete = true;
        return result;
    case ClipAudio::State::Audio:
        break;
    }
    std::unique_ptr<EburMeter> meter;
    const bool ended = Measure(audio, limit, meter);
    return ResultOf(audio, meter, ended);
}
