// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipRuns.h"

#include "SystemStream.h"

#include <algorithm>

namespace {

constexpr double kClockHz = static_cast<double>(mpegps::kClockHz);
// How far, in playing time, a player's reading may run ahead of what it shows.
constexpr double kReadAheadSeconds = 3.0;
constexpr double kSlackSeconds = 0.5;

} // namespace

ClipRuns::ClipRuns(std::vector<ClipRun> runs) : list(std::move(runs)) {
    double at = 0;
    for (const ClipRun& run : list) {
        starts.push_back(at);
        at += static_cast<double>(run.lengthClock) / kClockHz;
    }
}

std::int64_t ClipRuns::lengthMs() const {
    std::int64_t ticks = 0;
    for (const ClipRun& run : list)
        ticks += run.lengthClock;
    return (ticks + 45) / 90;
}

double ClipRuns::lengthSeconds(std::size_t run) const {
    return static_cast<double>(list.at(run).lengthClock) / kClockHz;
}

double ClipRuns::clipSecondsFromFileTime(double fileSeconds, std::int64_t bytesRead) const {
    if (list.empty())
        return fileSeconds;
    // The run's own time for the player's clock, which counts from the first run's start.
    const auto local = [&](std::size_t k) {
        return fileSeconds -
               static_cast<double>(mpegps::ClockDelta(list[k].startClock, list[0].startClock)) / kClockHz;
    };
    const auto inRun = [&](std::size_t k, double upTo) {
        const double t = local(k);
        return t >= -kSlackSeconds && t <= upTo + kSlackSeconds;
    };
    std::size_t read = 0;
    while (read + 1 < list.size() && bytesRead >= list[read + 1].byteBegin)
        ++read;
    // Shown from the run being read, no later than the reading has got to in it...
    const ClipRun& r = list[read];
    const double readShare = r.byteEnd > r.byteBegin ? static_cast<double>(bytesRead - r.byteBegin) /
                                                           double(r.byteEnd - r.byteBegin)
                                                     : 0.0;
    std::size_t run = read;
    if (!inRun(read, std::min(lengthSeconds(read), readShare * lengthSeconds(read) + kReadAheadSeconds)) &&
        read > 0 && inRun(read - 1, lengthSeconds(read - 1)))
        run = read - 1; // ...or still from the end of the one before.
    return starts[run] + std::clamp(local(run), 0.0, lengthSeconds(run));
}
