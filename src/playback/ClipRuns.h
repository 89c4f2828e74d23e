// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// A program stream whose clock starts again part way (recordings joined byte for byte, a DVD-VR file with
// one recording after another) plays as a row of timestamp runs. Each run is a byte range of the file with
// timestamps of its own; the clip's playing time is the sum of the runs' lengths, and a place in the clip
// is a run and a time within it.
struct ClipRun {
    std::int64_t byteBegin = 0;   // the run's first pack
    std::int64_t byteEnd = 0;     // the next run's first pack, or the end of the file
    std::int64_t startClock = 0;  // 90 kHz stamp of its first picture or sound, as the stream has it
    std::int64_t lengthClock = 0; // 90 kHz ticks from its first picture or sound to the end of its last
};

class ClipRuns {
public:
    ClipRuns() = default;
    explicit ClipRuns(std::vector<ClipRun> runs);

    const std::vector<ClipRun>& runs() const { return list; }
    bool joined() const { return list.size() > 1; }
    // The playing time of the whole clip.
    std::int64_t lengthMs() const;
    double lengthSeconds(std::size_t run) const;

    // Where a player that plays the file as it is (its clock running from the first run's start) stands in
    // the clip: its time and how far it has read, by the run that holds both. The player reads ahead of what
    // it shows, so the read position may already lie in the next run.
    double clipSecondsFromFileTime(double fileSeconds, std::int64_t bytesRead) const;

private:
    std::vector<ClipRun> list;
    std::vector<double> starts; // seconds into the clip where each run begins
};
