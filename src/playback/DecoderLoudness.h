// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DecoderOption;

// decoder.conf's loudness lines, the program's own and never libmpv's:
//   loudness=<target in LUFS>  every clip is measured and played at this loudness (-70 to 0; e.g. -23 as
//                              EBU R128 asks, -24 as ATSC A/85); loudness=off, the default, plays every
//                              clip as it is
//   loudness-peak=<dBTP>       the true peak no clip is raised past (-20 to 0; -1 when not given)
// A value that is no number or out of its range is not taken, and loudness is then off: a clip is better
// played as it is than at a level the user did not ask for.
inline constexpr std::string_view kLoudnessKey = "loudness";
inline constexpr std::string_view kLoudnessPeakKey = "loudness-peak";
inline constexpr double kLoudnessTargetLowest = -70.0, kLoudnessTargetHighest = 0.0;
inline constexpr double kLoudnessPeakLowest = -20.0, kLoudnessPeakHighest = 0.0;

struct LoudnessSetting {
    std::optional<double> targetLufs; // empty: off
    double peakCeilingDbtp = -1.0;

    bool on() const { return targetLufs.has_value(); }
    bool operator==(const LoudnessSetting&) const = default;
};

bool IsLoudnessKey(std::string_view name);

// The setting the loudness lines among options make, the last line of each key counting. problems gets a
// line for each value not taken, for the log.
LoudnessSetting ParseLoudnessSetting(const std::vector<DecoderOption>& options,
                                     std::vector<std::string>& problems);
