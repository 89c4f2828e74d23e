// SPDX-License-Identifier: GPL-3.0-or-later
#include "TruePeakScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr unsigned long kRate = 48000;

// What libebur128 gives fed every sample: the highest true peak over the channels.
double PeakOfEverything(const std::vector<float>& samples, unsigned channels, unsigned long rate) {
    ebur128_state* state = ebur128_init(channels, rate, EBUR128_MODE_TRUE_PEAK);
    EXPECT_NE(state, nullptr);
    if (!state)
        return NAN;
    ebur128_add_frames_float(state, samples.data(), samples.size() / channels);
    double peak = 0;
    for (unsigned c = 0; c < channels; ++c) {
        double value = 0;
        ebur128_true_peak(state, c, &value);
        peak = std::max(peak, value);
    }
    ebur128_destroy(&state);
    return peak;
}

// A steady ±amplitude sequence whose every run of `bits` signs appears in it (a maximal-length shift
// register's): whatever the interpolator's coefficients, one of its outputs has all of them pulling the
// same way, so the highest output is the amplitude times the largest sum of their magnitudes.
std::vector<float> EverySignPattern(unsigned bits, float amplitude) {
    // Taps of a maximal-length Fibonacci register of 13 bits: x^13 + x^4 + x^3 + x + 1.
    EXPECT_EQ(bits, 13u);
    std::uint32_t reg = 1;
    std::vector<float> out;
    const std::size_t length = (1u << bits) - 1 + bits;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint32_t bit = ((reg >> 12) ^ (reg >> 3) ^ (reg >> 2) ^ reg) & 1u;
        reg = ((reg << 1) | bit) & ((1u << bits) - 1);
        out.push_back(bit ? amplitude : -amplitude);
    }
    return out;
}

TEST(TruePeakScan, TheLiftIsWhatLibebur128sInterpolatorReachesAtMost) {
    // Below 96 kHz libebur128 oversamples four times through 13 frames: the sign sequence reaches the lift.
    for (const unsigned long rate : {32000ul, 44100ul, 48000ul}) {
        const TruePeakReach reach = TruePeakReachFor(rate);
        ASSERT_EQ(reach.frames, 13u) << rate;
        const float amplitude = 0.25f;
        const double peak = PeakOfEverything(EverySignPattern(13, amplitude), 1, rate);
        EXPECT_LE(peak, amplitude * reach.lift * (1 + 1e-6)) << rate;
        EXPECT_GE(peak, amplitude * reach.lift * (1 - 1e-4)) << rate;
        EXPECT_GT(reach.lift, 1.5) << rate; // it does lift: a sample peak alone would not do
    }
    // Above, twice through 25 frames: random signs come near it, never above it.
    const TruePeakReach reach = TruePeakReachFor(96000);
    EXPECT_EQ(reach.frames, 25u);
    std::mt19937 random(7);
    std::vector<float> signs(200000);
    for (float& s : signs)
        s = (random() & 1u) ? 0.25f : -0.25f;
    EXPECT_LE(PeakOfEverything(signs, 1, 96000), 0.25 * reach.lift * (1 + 1e-6));
    // From 192 kHz the samples are the true peak.
    EXPECT_EQ(TruePeakReachFor(192000).lift, 1.0);
}

struct Signal {
    const char* name;
    unsigned channels;
    std::function<float(std::size_t frame, unsigned channel)> sample;
    std::size_t frames;
    bool mostPassedOver; // most of it cannot raise the peak: the scan skips it
};

float Noise(std::size_t frame, unsigned channel) {
    // Deterministic, uniform in [-1, 1).
    std::uint32_t x = static_cast<std::uint32_t>(frame * 2654435761u) ^ (channel * 40503u + 12345u);
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return static_cast<float>(x) / 2147483648.0f - 1.0f;
}

// A quarter of the rate a quarter turn off the samples: the samples stand at 0.707 of the wave's peak.
float Intersample(std::size_t frame, double amplitude) {
    return static_cast<float>(
        amplitude * std::sin(std::numbers::pi / 2 * static_cast<double>(frame) + std::numbers::pi / 4));
}

const std::vector<Signal>& Signals() {
    static const std::vector<Signal> signals = {
        {"a peak between the samples, loud after quiet", 1,
         [](std::size_t f, unsigned) { return f < 96000 ? 0.05f * Noise(f, 0) : Intersample(f, 0.8); },
         144000, false},
        {"loud, then quiet passages, then a louder stretch", 2,
         [](std::size_t f, unsigned c) {
             if (f < 24000)
                 return Intersample(f, 0.5);
             if (f < 150000)
                 return 0.02f * Noise(f, c);
             return c == 1 ? Intersample(f, 0.6) : 0.02f * Noise(f, c);
         },
         160000, true},
        // The frames just before a block reach into its first outputs: those of the stretch passed over,
        // not the ones the interpolator was given last, long before.
        {"a spike at a block's start after a stretch passed over", 1,
         [](std::size_t f, unsigned) {
             if (f < 4800)
                 return Intersample(f, 0.5);
             if (f == 115200 || f == 115201)
                 return 0.55f;
             return 0.2f * Noise(f, 0);
         },
         130000, true},
        {"bursts with pauses, as speech has", 2,
         [](std::size_t f, unsigned c) {
             const double t = static_cast<double>(f) / kRate;
             const double envelope =
                 std::fmod(t, 0.6) < 0.35 ? 0.3 + 0.3 * std::sin(2 * std::numbers::pi * 3 * t) : 0.0;
             return static_cast<float>(envelope) * Noise(f, c);
         },
         240000, true},
        {"silence, then a click", 3,
         [](std::size_t f, unsigned c) { return f == 70001 && c == 2 ? -0.9f : 0.0f; }, 96000, true},
        {"steady noise", 2, [](std::size_t f, unsigned c) { return 0.2f * Noise(f, c); }, 96000, false},
    };
    return signals;
}

class TruePeakScanSignals : public testing::TestWithParam<std::size_t> {};

TEST_P(TruePeakScanSignals, GivesWhatFeedingEverythingGives) {
    const Signal& signal = Signals()[GetParam()];
    std::vector<float> samples;
    for (std::size_t f = 0; f < signal.frames; ++f)
        for (unsigned c = 0; c < signal.channels; ++c)
            samples.push_back(signal.sample(f, c));
    const double expected = PeakOfEverything(samples, signal.channels, kRate);
    // In packets of MPEG audio's size, and in uneven pieces that cut blocks anywhere.
    for (const std::size_t piece : {std::size_t{1152}, std::size_t{1000}, std::size_t{37}}) {
        TruePeakScan scan(signal.channels, kRate);
        ASSERT_TRUE(scan.valid());
        for (std::size_t at = 0; at < signal.frames; at += piece)
            scan.add(samples.data() + at * signal.channels, std::min(piece, signal.frames - at));
        EXPECT_EQ(scan.peak(), expected) << signal.name << ", pieces of " << piece;
        EXPECT_LE(scan.framesOversampled(), signal.frames + signal.frames / 4) << signal.name;
        if (signal.mostPassedOver) {
            EXPECT_LT(scan.framesOversampled(), signal.frames / 2) << signal.name << ", pieces of " << piece;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, TruePeakScanSignals, testing::Range(std::size_t{0}, Signals().size()),
                         [](const testing::TestParamInfo<std::size_t>& row) {
                             std::string name;
                             for (const char ch : std::string(Signals()[row.param].name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

} // namespace
