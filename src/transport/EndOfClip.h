// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The end-of-clip rules, free of widgets so they can be checked on their own. ClipEnding applies them to
// the clip that plays.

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

// The transport and the list as the end of a clip finds them.
struct ClipEndState {
    bool playing = false;
    std::int32_t chomboMs = 0;
    bool listPlayOn = false, listRepeatOn = false, randomOn = false;
    int selected = -1, count = 0;
};

// The steps the end of a clip takes: the one rule behind both the end that the panel carries out and the
// clip the decoder is told follows.
struct ClipEndSteps {
    bool stepNext = false; // first the selection steps to the next entry, the first after the last
    // Then a start from the selection, as the play button starts (a random pick in random mode, nothing in
    // an empty list); otherwise a stop with the clip rewound.
    bool restart = false;

    bool operator==(const ClipEndSteps&) const = default;
};

ClipEndSteps ClipEndRule(const ClipEndState& state);

// What the end of the clip that plays will lead to, worked out ahead from the same steps, so that the
// decoder can be told before the end comes.
struct ClipEndPlan {
    enum class Kind {
        Nothing,    // no end is ever reached: not playing, or a margin of 0 or less
        Hold,       // the steps start no clip (list play off, the list's end, an empty list): hold at the cut
        Next,       // the steps start entry
        RandomNext, // the steps start a random pick
    };
    Kind kind = Kind::Nothing;
    int entry = -1; // for Next

    bool operator==(const ClipEndPlan&) const = default;
};

ClipEndPlan PlanClipEnd(const ClipEndState& state);

// The entry the next step selects from selected in a list of count entries: the one after it, the first
// after the last or after none; -1 in an empty list.
int NextEntry(int selected, int count);
