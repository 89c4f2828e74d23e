// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClipFile.h"
#include "ClipRuns.h"

#include <cstdint>
#include <optional>
#include <stop_token>

// What a search read, for benchmarks.
struct RunSearchCost {
    int reads = 0;
    std::int64_t bytes = 0;
};

// Finds the timestamp runs of an MPEG program stream (MPEG-1 system or MPEG-2 program stream).
//
// A run ends where the system clock jumps backwards, or forwards by more than the 0.7 s a stream may leave
// between two packs, or where the time stamps of a stream jump against the clock. A wrap of the 33-bit
// clock is no jump.
//
// The file is not read whole. Small files are walked pack by pack; larger ones are sampled on a grid (the
// clock of the first pack at each point) and only the stretches whose clock does not run as a stream's can
// (backwards, too fast for its stated rate, far slower than its neighbours, or with its time stamps moved
// against its clock) are narrowed down, halving them until a short stretch is walked pack by pack. Then
// each run's start and end time are read from its first and last bytes.
//
// Empty when the bytes are no program stream (no pack header near their start), carry no time stamps, or a
// stop was requested. Throws ClipFileError when the file cannot be read.
std::optional<ClipRuns> FindClipRuns(const ByteSource& file, std::stop_token stop = {},
                                     RunSearchCost* cost = nullptr);
