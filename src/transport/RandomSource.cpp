// SPDX-License-Identifier: GPL-3.0-or-later
#include "RandomSource.h"

#include <chrono>

void ClockRandom::reseed() {
    engine.seed(static_cast<std::mt19937::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

int ClockRandom::pick(int count) {
    // Both bounds are inclusive, so count 3 gives 0, 1 or 2; count 0 would invert the range.
    return std::uniform_int_distribution<int>(0, count - 1)(engine);
}
