#pragma once

#include <cstdint>

// The end-of-clip rule, free of widgets so it can be checked on its own.

// A clip counts as ended once the seek bar stands more than chomboMs before its maximum. With a margin of
// 0 or less this never holds, since the bar cannot pass its maximum: the program then leaves the clip be.
bool PastEndMargin(std::int32_t position, std::int32_t maximum, std::int32_t chomboMs);

// What the end of a clip leads to, by the list-play flags.
enum class ClipEnd {
    Stop,          // list play off: stop and rewind
    NextWrapping,  // list play with list repeat: start the next entry, the first after the last
    NextUntilLast, // list play alone: start the next entry, but stop once the list wraps
};

ClipEnd ClipEndOutcome(bool listPlayOn, bool listRepeatOn);
