// SPDX-License-Identifier: GPL-3.0-or-later
#include "EburMeter.h"

#include <algorithm>
#include <cmath>
#include <ebur128.h>

namespace {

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
    : channels(static_cast<int>(speakers.size())), rate(sampleRate) {
    if (sampleRate <= 0 || speakers.empty())
        return;
    state = ebur128_init(static_cast<unsigned>(speakers.size()), static_cast<unsigned long>(sampleRate),
                         EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
    for (std::size_t i = 0; state && i < speakers.size(); ++i)
        ebur128_set_channel(state, static_cast<unsigned>(i), ChannelOf(speakers[i]));
}

EburMeter::~EburMeter() {
    if (state)
        ebur128_destroy(&state);
}

void EburMeter::add(const float* samples, std::size_t frames) {
    if (state && frames > 0 && ebur128_add_frames_float(state, samples, frames) == EBUR128_SUCCESS)
        added += frames;
}

Loudness EburMeter::figures() const {
    Loudness figures;
    if (!state)
        return figures;
    figures.measuredSeconds = static_cast<double>(added) / rate;
    double value = 0;
    if (ebur128_loudness_global(state, &value) == EBUR128_SUCCESS)
        figures.integratedLufs = value;
    if (ebur128_loudness_range(state, &value) == EBUR128_SUCCESS)
        figures.rangeLu = value;
    double peak = 0;
    for (int channel = 0; channel < channels; ++channel)
        if (ebur128_true_peak(state, static_cast<unsigned>(channel), &value) == EBUR128_SUCCESS)
            peak = std::max(peak, value);
    figures.truePeakDbtp = peak > 0 ? 20 * std::log10(peak) : -HUGE_VAL;
    return figures;
}
