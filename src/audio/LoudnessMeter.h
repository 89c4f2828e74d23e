// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Loudness.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>

// How much of a clip to measure: all of it, unless told otherwise.
struct MeasureLimit {
    double audioSeconds = HUGE_VAL; // the first this many seconds of audio at most
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    // When set, the deadline is looked at between packets only, and does not end the measuring by itself:
    // once it has passed, this is given the figures so far (not complete), and the measuring goes on to the
    // end when it answers true, or ends there with those figures.
    std::function<bool(const LoudnessResult&)> goOn = nullptr;

    // What can be measured within this time from now.
    static MeasureLimit Within(std::chrono::steady_clock::duration budget) {
        return {HUGE_VAL, std::chrono::steady_clock::now() + budget};
    }
};

// Measures the loudness of the first audio stream in the file at path, over the whole of it in the order of
// the file (a joined program stream through all of its runs), or up to the limit: integrated loudness and
// loudness range with the gates of EBU R128, and the true peak, by libebur128 from what FFmpeg's libraries
// decode. The file is taken only when it is a regular file, and opened without blocking.
//
// Blocking, on the caller's thread; cancel is looked at between packets and while FFmpeg reads, so a
// cancelled measurement ends within a packet's decoding. A measurement cut short by the limit or cancelled
// is not complete, and gives the figures of what it measured. Never throws: a file that cannot be measured
// at all gives a result with its error.
LoudnessResult MeasureLoudness(const std::string& path, const std::atomic<bool>& cancel,
                               const MeasureLimit& limit = {});
