// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TruePeakScan.h"
#include <condition_variable>
#include <cstddef>

#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The true peak of some of a clip's channels, found by libebur128 (TruePeakScan) on a thread of its own.
// Oversampling is the costliest part of measuring, more than decoding: spread over lanes that run beside
// the decoding, an hour's clip is measured in seconds. The thread runs at the priority of the thread that
// made the lane.
class PeakLane {
public:
    // channels: which channels of each interleaved frame of frameChannels this lane takes.
    PeakLane(int rate, std::vector<int> channels, int frameChannels);
    // Stops at once, whatever is left.
    ~PeakLane();
    PeakLane(const PeakLane&) = delete;
    PeakLane& operator=(const PeakLane&) = delete;

    bool valid() const { return peaks.valid(); }
    // Interleaved samples, frames of frameChannels; waits while the lane is far behind.
    void add(std::shared_ptr<const std::vector<float>> samples);
    // Once all that was added so far has been measured: the highest true peak of the lane's channels, as
    // a linear sample value.
    double peak();

private:
    void run(int nice);
    void measure(const std::vector<float>& samples);

    const std::vector<int> taken;
    const int frameChannels;
    TruePeakScan peaks;
    std::vector<float> mine; // the lane's channels of a chunk

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<const std::vector<float>>> waiting;
    bool busy = false;
    bool stopping = false;

    std::thread worker; // last: started once the rest is ready
};
