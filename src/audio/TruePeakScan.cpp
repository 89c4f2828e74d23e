// SPDX-License-Identifier: GPL-3.0-or-later
#include "TruePeakScan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr unsigned kTaps = 49;
// The frames judged at a time: a loud moment makes only a short stretch around it be oversampled, and each
// call to libebur128 still carries enough samples for its own overhead not to count.
constexpr std::size_t kBlockFrames = 64;
// Rounding in the interpolator (its sums in double, its output in float) and in the lift computed here.
constexpr double kRounding = 1e-5;

// The interpolator's coefficients, as libebur128 makes them: a sinc over the factor, windowed by Hann,
// tap j in the phase j modulo the factor.
TruePeakReach ReachOf(unsigned factor) {
    std::vector<double> sums(factor, 0.0);
    for (unsigned j = 0; j < kTaps; ++j) {
        const double m = static_cast<double>(j) - static_cast<double>(kTaps - 1) / 2.0;
        const double x = m * std::numbers::pi / factor;
        const double sinc = std::abs(m) > 1e-6 ? std::sin(x) / x : 1.0;
        const double window = 0.5 * (1 - std::cos(2 * std::numbers::pi * j / (kTaps - 1)));
        sums[j % factor] += std::abs(sinc * window);
    }
    return {*std::max_element(sums.begin(), sums.end()), (kTaps + factor - 1) / factor};
}

double PeakOf(const float* samples, std::size_t count) {
    float peak = 0;
    for (std::size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

} // namespace

TruePeakReach TruePeakReachFor(unsigned long rate) {
    if (rate < 96000)
        return ReachOf(4);
    if (rate < 192000)
        return ReachOf(2);
    return {};
}

TruePeakScan::TruePeakScan(unsigned count, unsigned long rate)
    : channels(count), reach(TruePeakReachFor(rate)),
      state(ebur128_init(count, rate, EBUR128_MODE_TRUE_PEAK)), work(reach.frames * count, 0.0f) {
    // libebur128 runs its loudness filter over every channel the map counts, whatever the mode; the peaks
    // are found over all channels apart from the map. Only the peaks are read here.
    for (unsigned c = 0; state && c < count; ++c)
        ebur128_set_channel(state, c, EBUR128_UNUSED);
}

TruePeakScan::~TruePeakScan() {
    if (state)
        ebur128_destroy(&state);
}

void TruePeakScan::add(const float* samples, std::size_t frames) {
    if (!state || frames == 0)
        return;
    const std::size_t history = reach.frames * channels;
    work.resize(history);
    work.insert(work.end(), samples, samples + frames * channels);
    for (std::size_t at = 0; at < frames; at += kBlockFrames)
        scan(work.data() + history + at * channels, std::min(kBlockFrames, frames - at));
    // What the next call's first block may need of these.
    std::copy(work.end() - static_cast<std::ptrdiff_t>(history), work.end(), work.begin());
}

// block is in work, reach.frames frames past its start at least.
void TruePeakScan::scan(const float* block, std::size_t frames) {
    const std::size_t history = reach.frames * channels;
    const double seen = PeakOf(block - history, history + frames * channels);
    if (seen * reach.lift * (1 + kRounding) <= highest) {
        behind = true;
        return;
    }
    if (behind) { // the outputs of these frames are not the block's: not read
        ebur128_add_frames_float(state, block - history, reach.frames);
        oversampled += reach.frames;
    }
    behind = false;
    oversample(block, frames);
}

void TruePeakScan::oversample(const float* block, std::size_t frames) {
    if (ebur128_add_frames_float(state, block, frames) != EBUR128_SUCCESS)
        return;
    oversampled += frames;
    for (unsigned c = 0; c < channels; ++c) {
        double value = 0;
        if (ebur128_prev_true_peak(state, c, &value) == EBUR128_SUCCESS)
            highest = std::max(highest, value);
        if (ebur128_prev_sample_peak(state, c, &value) == EBUR128_SUCCESS)
            highest = std::max(highest, value);
    }
}
