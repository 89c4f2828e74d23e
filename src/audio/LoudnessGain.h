// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Loudness.h"

// Below this, R128's absolute gate leaves nothing to measure: a clip this quiet is silence.
inline constexpr double kAbsoluteGateLufs = -70.0;
inline constexpr double kDefaultPeakCeilingDbtp = -1.0;

// The one gain, in dB, that brings the clip to the target loudness, lowered where that would take its true
// peak above the ceiling (so a clip whose peak is already above it is turned down). A clip without audio,
// or silent (nothing above the absolute gate), keeps its level: 0 dB.
double LoudnessGainDb(const Loudness& loudness, double targetLufs,
                      double peakCeilingDbtp = kDefaultPeakCeilingDbtp);
