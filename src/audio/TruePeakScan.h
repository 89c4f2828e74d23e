// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <ebur128.h>
#include <vector>

// How far libebur128's true-peak interpolator can carry its output above the samples it is given.
struct TruePeakReach {
    // No output exceeds this times the largest sample among those it is computed from: the largest sum of
    // the coefficients' magnitudes over the interpolator's phases.
    double lift = 1;
    // Those samples: the frame itself and the frames before it, this many in all.
    std::size_t frames = 1;
};

// For a sample rate, from the interpolator libebur128 documents and builds: a Hann-windowed sinc of 49 taps
// oversampling four times below 96 kHz, twice below 192 kHz, not at all from there on.
TruePeakReach TruePeakReachFor(unsigned long rate);

// The true peak of a stream of interleaved channels, found by libebur128, which oversamples only the blocks
// that could raise the peak found so far. Oversampling every sample is most of what measuring a clip costs,
// and in most audio the loudest moments are few: a block whose samples, with those just before it, stay
// below the peak divided by the interpolator's lift cannot change it. Before a block is oversampled again
// after some were passed over, the interpolator is given the frames just before it, so that it holds what
// it would have held had it seen everything; the peak is read for the block alone. The result is the one
// libebur128 gives fed every sample (ebur128_true_peak, the highest over the channels), to the bit.
class TruePeakScan {
public:
    TruePeakScan(unsigned channels, unsigned long rate);
    ~TruePeakScan();
    TruePeakScan(const TruePeakScan&) = delete;
    TruePeakScan& operator=(const TruePeakScan&) = delete;

    bool valid() const { return state != nullptr; }
    // Whole frames of the channels, interleaved.
    void add(const float* samples, std::size_t frames);
    // The highest true peak of all channels so far, as a linear sample value.
    double peak() const { return highest; }
    // Frames given to libebur128, the ones that set up its interpolator included.
    std::size_t framesOversampled() const { return oversampled; }

private:
    void scan(const float* block, std::size_t frames);
    void oversample(const float* block, std::size_t frames);

    const std::size_t channels;
    const TruePeakReach reach;
    ebur128_state* state = nullptr;
    // The last reach.frames frames added (zeros at first, as the interpolator starts), then those being
    // added.
    std::vector<float> work;
    bool behind = false; // the interpolator has not seen the frames just before the next block
    double highest = 0;
    std::size_t oversampled = 0;
};
