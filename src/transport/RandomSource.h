// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The random pick of random mode, behind an interface so tests choose the entry.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Starts a fresh sequence from the clock.
    virtual void reseed() = 0;
    // A uniform pick from 0 to count - 1; count > 0.
    virtual int pick(int count) = 0;
};

#include <random>

// The program's random source: a Mersenne twister seeded from the clock.
class ClockRandom : public RandomSource {
public:
    void reseed() override;
    int pick(int count) override;

private:
    std::mt19937 engine;
};
