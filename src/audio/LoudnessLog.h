// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Loudness.h"

#include <string>
#include <string_view>

// The log's line for a clip's measured loudness and the gain it plays at, for quorvel.audio:
//   loudness of "<clip>": -31.2 LUFS, range 6.1 LU, true peak -9.8 dBTP; gain +7.2 dB
//   loudness of the first 3.4 s of "<clip>": ...                       (a start, not yet measured whole)
//   loudness of "<clip>": silent (below the absolute gate); gain +0.0 dB
//   loudness of "<clip>": no audio; gain +0.0 dB
//   loudness of "<clip>" not measured: <why>; gain +0.0 dB
// clip: the clip as the log names it.
std::string LoudnessLogLine(std::string_view clip, const LoudnessResult& result, double gainDb);
