// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartupSteps.h"

#include "Log.h"

#include <chrono>

// Logs each step's time from a steady clock, so a change of the system time during start-up cannot
// distort it.
void StartupStep(const char* step) {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point origin = Clock::now();
    const std::chrono::duration<double, std::milli> since = Clock::now() - origin;
    qCDebug(lcStartup, "%s at %.2f ms", step, since.count());
}
