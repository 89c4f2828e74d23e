// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoudnessLog.h"

#include <cmath>
#include <cstdio>

namespace {

// One decimal, as the figures are read: more would claim a precision no ear hears.
std::string Figure(double value, const char* format = "%.1f") {
    // snprintf cuts a longer text to fit and still ends it with a NUL.
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Subject(std::string_view clip, const Loudness& loudness) {
    std::string subject = "loudness of ";
    // A measurement stopped before any sample reads as the first 0.0 s.
    if (!loudness.complete)
        subject += "the first " + Figure(loudness.measuredSeconds) + " s of ";
    return subject + "\"" + std::string(clip) + "\"";
}

std::string Figures(const Loudness& loudness) {
    // Must come before the test for silence: without audio the loudness is left at minus infinity
    // too, and would read as silent.
    if (!loudness.hasAudio)
        return "no audio";
    if (!std::isfinite(loudness.integratedLufs))
        return "silent (below the absolute gate)";
    std::string text = Figure(loudness.integratedLufs) + " LUFS, range " + Figure(loudness.rangeLu) + " LU";
    // An infinite peak is left out rather than printed as -inf.
    if (std::isfinite(loudness.truePeakDbtp))
        text += ", true peak " + Figure(loudness.truePeakDbtp) + " dBTP";
    return text;
}

} // namespace

std::string LoudnessLogLine(std::string_view clip, const LoudnessResult& result, double gainDb) {
    // A gain that rounds to nothing reads +0.0, never -0.0.
    const std::string gain = "; gain " + Figure(std::fabs(gainDb) < 0.05 ? 0.0 : gainDb, "%+.1f") + " dB";
    // A failed result may hold only default figures, which would read as no audio in the first 0.0
    // s, so the error is told instead.
    if (!result.ok())
        return "loudness of \"" + std::string(clip) + "\" not measured: " + result.error + gain;
    return Subject(clip, result.loudness) + ": " + Figures(result.loudness) + gain;
}
