// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoudnessGain.h"

#include <algorithm>
#include <cmath>

// Takes the smaller of two gains: at -31.2 LUFS and -9.8 dBTP, target -16 and ceiling -1 allow
// 15.2 and 8.8 dB, so 8.8.
double LoudnessGainDb(const Loudness& loudness, double targetLufs, double peakCeilingDbtp) {
    if (!loudness.hasAudio || !std::isfinite(loudness.integratedLufs) ||
        loudness.integratedLufs < kAbsoluteGateLufs)
        return 0;
    double gain = targetLufs - loudness.integratedLufs;
    if (std::isfinite(loudness.truePeakDbtp))
        gain = std::min(gain, peakCeilingDbtp - loudness.truePeakDbtp);
    return gain;
}
