// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClipAudio.h"
#include "PeakLane.h"
#include "SampleChunks.h"

#include <cstddef>
#include <ebur128.h>
#include <memory>
#include <vector>

// libebur128's meters over the channels of one clip: integrated loudness and loudness range on the caller's
// thread, the true peak in lanes beside it (PeakLane).
class EburMeter {
public:
    // Fails (valid() false) only when the meter cannot be made for this rate and these channels.
    EburMeter(int rate, const std::vector<Speaker>& speakers);
    ~EburMeter();
    EburMeter(const EburMeter&) = delete;
    EburMeter& operator=(const EburMeter&) = delete;

    bool valid() const;
    // Interleaved floats, whole frames of as many channels as the meter was made for.
    void add(const float* samples, std::size_t frames);
    // The figures of all that has been added so far (more may be added after); complete and hasAudio are
    // the caller's.
    Loudness figures();

private:
    void handToLanes();

    ebur128_state* state = nullptr;
    std::size_t channels = 0;
    double rate = 0;
    std::size_t added = 0; // frames
    SampleChunks chunks;   // before the lanes and what is gathered for them: it outlives both
    std::vector<std::unique_ptr<PeakLane>> lanes;
    // Samples gathered for the lanes: they take a tenth of a second at a time, not a packet, since waking a
    // thread for each packet costs more than the true peak of most of them.
    std::shared_ptr<std::vector<float>> gathered;
};
