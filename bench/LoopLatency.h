// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BenchSupport.h"

#include <QObject>
#include <chrono>
#include <cstddef>
#include <vector>

// The panel's event loop as a benchmark drives and watches it.

// Runs the event loop for ms milliseconds.
void RunEventsFor(int ms);

// How late the event loop runs a call due every 10 ms, for as long as this lives: what the operator's
// clicks and keys wait for meanwhile.
class LoopLatency {
public:
    static constexpr int kEveryMs = 10;

    LoopLatency() { arm(); }
    const std::vector<double>& latesMs() const { return lates; }

private:
    void arm();

    static constexpr std::chrono::milliseconds kEvery{kEveryMs};
    QObject owner; // of the pending call, which goes with it
    BenchClock::time_point due;
    std::vector<double> lates;
};

struct Lateness {
    std::size_t calls = 0;
    double median = 0, p95 = 0, p99 = 0, worst = 0; // ms
};

Lateness Summarise(std::vector<double> latesMs);
