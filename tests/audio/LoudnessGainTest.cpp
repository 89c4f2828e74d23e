// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoudnessGain.h"
#include "LoudnessLog.h"

#include <gtest/gtest.h>

namespace {

// Checks by tables of cases how a measured clip's figures become a gain in dB, and how both are
// told in one log line. Measured builds a measurement that got to the clip's end, with the range
// and the seconds fixed, so a gain case built with it varies only the integrated loudness and the
// peak. The log cases write their figures out in full, since the line also shows the range and,
// for a start, the seconds.
Loudness Measured(double integrated, double peak) {
    return {true, integrated, peak, 5.0, 60.0, true};
}

TEST(LoudnessGain, BringsTheClipToTheTargetUnderThePeakCeiling) {
    // The gain is the smaller of target minus loudness and ceiling minus peak: at -36 LUFS with a
    // peak of -8, 12 and 7 give 7; at -24 with 0.5, 0 and -1.5 give -1.5. Silence would ask for an
    // endless raise, so it gets none, and neither does a clip below the gate of -70 LUFS.
    const struct {
        const char* name;
        Loudness loudness;
        double target;
        double ceiling;
        double gain;
    } cases[] = {
        {"loud clip turned down", Measured(-12, -0.5), -24, -1, -12},
        {"quiet clip raised", Measured(-36, -20), -24, -1, 12},
        {"raise stopped at the ceiling", Measured(-36, -8), -24, -1, 7},
        {"at the target already", Measured(-24, -6), -24, -1, 0},
        {"peak above the ceiling: turned down though at the target", Measured(-24, 0.5), -24, -1, -1.5},
        {"a ceiling of its own", Measured(-30, -6), -23, -2, 4},
        {"peak unknown: the target alone", Measured(-30, -HUGE_VAL), -24, -1, 6},
        {"silence", Measured(-HUGE_VAL, -HUGE_VAL), -24, -1, 0},
        {"below the absolute gate", Measured(-71, -50), -24, -1, 0},
        {"no audio", Loudness{}, -24, -1, 0},
        {"no audio, whatever the figures say", {false, -30, -10, 0, 0, true}, -24, -1, 0},
        {"not a number", Measured(NAN, -10), -24, -1, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(LoudnessGainDb(c.loudness, c.target, c.ceiling), c.gain) << c.name;
    // The target would allow 2 dB, the default ceiling only 0.5.
    EXPECT_DOUBLE_EQ(LoudnessGainDb(Measured(-20, -1.5), -18), 0.5) << "a ceiling of -1 dBTP by default";
}

TEST(LoudnessLog, SaysWhatWasMeasuredAndTheGain) {
    // The gain is printed as handed in, with its sign and one decimal; -0.01 must come out as
    // +0.0, not -0.0. An error replaces the figures.
    const struct {
        const char* name;
        LoudnessResult result;
        double gain;
        const char* line;
    } cases[] = {
        {"measured",
         {{true, -31.24, -9.81, 6.06, 60, true}, {}, {}},
         7.24,
         "loudness of \"clip.mpg\": -31.2 LUFS, range 6.1 LU, true peak -9.8 dBTP; gain +7.2 dB"},
        {"turned down",
         {{true, -12.0, -0.3, 3.0, 60, true}, {}, {}},
         -12.7,
         "loudness of \"clip.mpg\": -12.0 LUFS, range 3.0 LU, true peak -0.3 dBTP; gain -12.7 dB"},
        {"the start only",
         {{true, -20.0, -3.0, 0.0, 2.46, false}, {}, {}},
         -4.0,
         "loudness of the first 2.5 s of \"clip.mpg\": -20.0 LUFS, range 0.0 LU, true peak -3.0 dBTP; gain "
         "-4.0 dB"},
        {"silent",
         {{true, -HUGE_VAL, -HUGE_VAL, 0, 60, true}, {}, {}},
         0,
         "loudness of \"clip.mpg\": silent (below the absolute gate); gain +0.0 dB"},
        {"no audio",
         {{false, -HUGE_VAL, -HUGE_VAL, 0, 0, true}, {}, {}},
         0,
         "loudness of \"clip.mpg\": no audio; gain +0.0 dB"},
        {"not measured",
         {{}, {}, "not a regular file"},
         0,
         "loudness of \"clip.mpg\" not measured: not a regular file; gain +0.0 dB"},
        {"a gain that rounds to nothing",
         {{true, -24.01, -5, 1, 60, true}, {}, {}},
         -0.01,
         "loudness of \"clip.mpg\": -24.0 LUFS, range 1.0 LU, true peak -5.0 dBTP; gain +0.0 dB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoudnessLogLine("clip.mpg", c.result, c.gain), c.line) << c.name;
}

} // namespace
