// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Joystick.h"
#include "PadInput.h"

#include <cstdint>

class RemoteDispatch;
struct RemoteBindings;

// The game pad: the probe at start, the poll of every Timer2 tick, and PadControl, which turns at most one
// input per poll into an action. A held input acts on the first poll that sees it and then on every
// second poll: a poll that repeats the last action only forgets it.
class GamePad {
public:
    GamePad(Joystick& joystick, const RemoteBindings& bindings, RemoteDispatch& dispatch);

    bool PadPresent = false;        // the pad answered the probe; without it no input ever acts
    std::int32_t PadCentreX = 0;    // the reading at the probe, kept for the whole run
    std::int32_t PadCentreY = 0;    //
    std::int32_t LastPadAction = 0; // the action PadControl last took, 0 after a skipped repeat
    bool PadTickArmed = false;      // set by each poll, cleared by the first PadControl of that poll

    // Queries the pad once; when it answers it is present for the whole run, its reading now its centre.
    void Probe();
    // One poll: a failed query changes nothing else; otherwise exactly one PadControl call, with the
    // binding of the first active input in table order (even "None"), or with 0 when none is active.
    // Throws what an action throws.
    void Timer2Timer();
    void PadControl(std::int32_t action);

private:
    Joystick& joystick;
    const RemoteBindings& bindings;
    RemoteDispatch& dispatch;
};
