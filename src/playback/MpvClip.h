// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClipRuns.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ClipFile;

// What belongs to one load of a clip in the libmpv decoder; events of earlier loads carry other ids and are
// ignored.
struct MpvClip {
    enum class Stage { None, Loading, Loaded, Failed, Ended };

    std::uint64_t generation = 0;
    std::int64_t entryId = -1; // mpv's playlist entry
    std::string path;
    Stage stage = Stage::None;
    std::string failure;
    std::shared_ptr<const ClipFile> file; // our own reading of it
    bool elementary = false;              // an MPEG elementary video stream: its length is our scan's
    bool program = false;                 // an MPEG program stream: its length is its runs'
    bool durationReported = false;
    // Started by mpv at the cut of the clip before, its scan already done; a clip with joined runs plays
    // as its runs from the start.
    bool followed = false;
    std::optional<double> timePos;
    std::optional<double> mpvDuration;
    bool eof = false;
    bool scanApplied = false;
    std::optional<std::int64_t> scannedMs;
    std::optional<std::int64_t> estimatedMs; // until the scan has the length
    std::optional<ClipRuns> runs;
    bool unpadded = false; // an elementary stream played without the zeros that pad its file
    // While mpv replaces the file with its runs (or back): what Position reports until the new entry
    // tells its own position, and a seek asked for before it is loaded.
    bool reloading = false;
    std::optional<std::int32_t> standInMs;
    std::optional<std::int32_t> seekAfterReload;
};
