// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoopLatency.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

void RunEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void LoopLatency::arm() {
    due = BenchClock::now() + kEvery;
    QTimer::singleShot(kEvery, Qt::PreciseTimer, &owner, [this] {
        lates.push_back(std::chrono::duration<double, std::milli>(BenchClock::now() - due).count());
        arm();
    });
}

namespace {

// The value below which the fraction p of the sorted values lies (the lower one of two neighbours).
double Percentile(const std::vector<double>& sorted, double p) {
    return sorted[static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1))];
}

} // namespace

Lateness Summarise(std::vector<double> latesMs) {
    if (latesMs.empty())
        return {};
    std::sort(latesMs.begin(), latesMs.end());
    const std::size_t n = latesMs.size();
    const double median = n % 2 ? latesMs[n / 2] : (latesMs[n / 2 - 1] + latesMs[n / 2]) / 2;
    return {n, median, Percentile(latesMs, 0.95), Percentile(latesMs, 0.99), latesMs.back()};
}
