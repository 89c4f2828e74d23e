// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClipAudio.h"

#include <cstddef>
#include <ebur128.h>
#include <vector>

// libebur128's meter for integrated loudness, loudness range and true peak, over the channels of one clip.
class EburMeter {
public:
    // Fails (valid() false) only when the meter cannot be made for this rate and these channels.
    EburMeter(int rate, const std::vector<Speaker>& speakers);
    ~EburMeter();
    EburMeter(const EburMeter&) = delete;
    EburMeter& operator=(const EburMeter&) = delete;

    bool valid() const { return state != nullptr; }
    // Interleaved floats, as many channels a frame as the meter was made for.
    void add(const float* samples, std::size_t frames);
    // The figures of what has been added; complete and hasAudio are the caller's.
    Loudness figures() const;

private:
    ebur128_state* state = nullptr;
    int channels = 0;
    double rate = 0;
    std::size_t added = 0; // frames
};
