// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

// Which version of a file a measurement belongs to: a clip whose size or modification time has changed since
// is another clip.
struct FileStamp {
    std::int64_t size = -1;
    std::int64_t mtimeNs = 0; // nanoseconds since the epoch

    bool operator==(const FileStamp&) const = default;
};

// A clip's loudness as ITU-R BS.1770-4 measures it, with the gates of EBU R128.
struct Loudness {
    bool hasAudio = false;             // the clip has an audio stream that could be decoded
    double integratedLufs = -HUGE_VAL; // -HUGE_VAL: no audio, or all of it below the absolute gate (silence)
    double truePeakDbtp = -HUGE_VAL;   // the highest over all channels; -HUGE_VAL for digital silence
    double rangeLu = 0;                // the loudness range (EBU Tech 3342)
    double measuredSeconds = 0;        // how much audio the figures above come from
    bool complete = false;             // the whole of the clip's audio was measured, to the end of the file

    bool operator==(const Loudness&) const = default;
};

// What measuring a file found.
struct LoudnessResult {
    Loudness loudness;
    FileStamp file;    // the file as it was opened for measuring
    std::string error; // why the file could not be measured at all (it cannot be opened, or holds no media)
                       // in a user's words; empty otherwise

    bool ok() const { return error.empty(); }
};
