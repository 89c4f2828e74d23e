// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SystemStream.h"

#include <cstdint>
#include <optional>

// Where a timestamp run begins and ends in its own time, from the bytes at its two ends.

// The run's start as a player counts it: the earliest of its streams' first time stamps.
std::optional<std::int64_t> RunStartClock(mpegps::Bytes head);

// When the last picture of the run has been shown, from the run's last bytes. A PTS stands only on the
// first picture that begins in its packet, so the pictures after it are counted by their temporal
// references within their group of pictures. Without video (or a group with a time stamp in the bytes),
// the last time stamp of any stream plus the step between its packets.
std::optional<std::int64_t> RunEndClock(mpegps::Bytes tail);
