// SPDX-License-Identifier: GPL-3.0-or-later
#include "EburMeter.h"

#include <algorithm>
#include <cmath>

namespace {

// Two lanes: on two cores, the decoding and the loudness on one, the true peak on both.
constexpr std::size_t kPeakLanes = 2;

// BS.1770 leaves the LFE out of the loudness sum and weights the surround channels higher than the
// front ones, so a wrong mapping here shifts the integrated loudness.
int ChannelOf(Speaker speaker) {
    switch (speaker) {
    case Speaker::Left:
        return EBUR128_LEFT;
    case Speaker::Right:
        return EBUR128_RIGHT;
    case Speaker::Center:
    case Speaker::Other:
        return EBUR128_CENTER; // counts as a front channel does
    case Speaker::Lfe:
        return EBUR128_UNUSED;
    case Speaker::LeftSurround:
        return EBUR128_LEFT_SURROUND;
    case Speaker::RightSurround:
        return EBUR128_RIGHT_SURROUND;
    }
    return EBUR128_CENTER;
}

} // namespace

EburMeter::EburMeter(int sampleRate, const std::vector<Speaker>& speakers)
    : channels(speakers.size()), rate(sampleRate) {
    // The state stays null after this return, which is what makes valid() false; a negative rate
    // would also turn into a huge unsigned one below.
    if (sampleRate <= 0 || speakers.empty())
        return;
    // No true peak mode is asked for, since the lanes measure it.
    state = ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(sampleRate),
                         EBUR128_MODE_I | EBUR128_MODE_LRA);
    for (std::size_t i = 0; state && i < channels; ++i)
        ebur128_set_channel(state, static_cast<unsigned>(i), ChannelOf(speakers[i]));
    // Channel i goes to lane i modulo the lanes.
    const std::size_t laneCount = std::min(kPeakLanes, channels);
    // Six channels give lane 0 the channels 0, 2, 4 and lane 1 the channels 1, 3, 5; mono gets one
    // lane, so no lane is left without a channel.
    for (std::size_t lane = 0; lane < laneCount; ++lane) {
        std::vector<int> taken;
        for (std::size_t channel = lane; channel < channels; channel += laneCount)
            taken.push_back(static_cast<int>(channel));
        lanes.push_back(std::make_unique<PeakLane>(sampleRate, std::move(taken), static_cast<int>(channels)));
    }
}

EburMeter::~EburMeter() {
    lanes.clear();
    if (state)
        ebur128_destroy(&state);
}

bool EburMeter::valid() const {
    // all_of is true for no lanes at all, so the test of state has to come with it.
    return state && std::all_of(lanes.begin(), lanes.end(), [](const auto& lane) { return lane->valid(); });
}

void EburMeter::add(const float* samples, std::size_t frames) {
    if (!valid() || frames == 0)
        return;
    const std::size_t chunkFrames = static_cast<std::size_t>(rate / 10);
    // Fewer than chunkFrames frames are pending between calls, so the size asked for covers those
    // and this packet.
    if (!gathered)
        gathered = chunks.take((chunkFrames + frames) * channels);
    gathered->insert(gathered->end(), samples, samples + frames * channels);
    // At 48000 Hz the threshold is 4800 frames: packets of 1024 are handed over at the fifth, with
    // 5120.
    if (gathered->size() / channels >= chunkFrames)
        handToLanes();
    // Only frames the loudness meter accepted count towards measuredSeconds.
    if (ebur128_add_frames_float(state, samples, frames) == EBUR128_SUCCESS)
        added += frames;
}

void EburMeter::handToLanes() {
    if (!gathered || gathered->empty())
        return;
    // Moving empties gathered, so the next add starts a new buffer while the lanes share this one,
    // now const.
    const std::shared_ptr<const std::vector<float>> chunk = std::move(gathered);
    for (const auto& lane : lanes)
        lane->add(chunk);
    gathered.reset();
}

Loudness EburMeter::figures() {
    Loudness figures;
    if (!valid())
        return figures;
    figures.measuredSeconds = static_cast<double>(added) / rate;
    double value = 0;
    if (ebur128_loudness_global(state, &value) == EBUR128_SUCCESS)
        figures.integratedLufs = value;
    if (ebur128_loudness_range(state, &value) == EBUR128_SUCCESS)
        figures.rangeLu = value;
    // The last samples may be short of a tenth of a second; without this the peak would miss them.
    handToLanes();
    double peak = 0;
    for (const auto& lane : lanes)
        peak = std::max(peak, lane->peak());
    // The peak is linear: 0.5 gives about -6.0 dB, and 0 has no logarithm.
    figures.truePeakDbtp = peak > 0 ? 20 * std::log10(peak) : -HUGE_VAL;
    return figures;
}
