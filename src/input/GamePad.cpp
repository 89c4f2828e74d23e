// SPDX-License-Identifier: GPL-3.0-or-later
#include "GamePad.h"

#include "RemoteDispatch.h"

#include <cstddef>

// Polls the pad and passes at most one action per tick to the dispatcher. Until a Probe has
// succeeded, PadControl drops whatever Timer2Timer hands it. The centre that Probe captured is
// what directions are compared with when fixed limits are off.
GamePad::GamePad(Joystick& joystick_, const RemoteBindings& bindings_, RemoteDispatch& dispatch_)
    : joystick(joystick_), bindings(bindings_), dispatch(dispatch_) {}

void GamePad::Probe() {
    const std::optional<JoyInfo> reading = joystick.joyGetPos();
    if (!reading)
        return;
    PadPresent = true;
    PadCentreY = static_cast<std::int32_t>(reading->wYpos);
    PadCentreX = static_cast<std::int32_t>(reading->wXpos);
    LastPadAction = 0;
}

void GamePad::Timer2Timer() {
    PadTickArmed = true;
    const std::optional<JoyInfo> reading = joystick.joyGetPos();
    if (!reading)
        return;
    // PadControl clears PadTickArmed, which ends the loop after the first active input.
    for (std::size_t i = 0; i < PadInputs.size() && PadTickArmed; ++i)
        if (PadInputActive(PadInputs[i], *reading, bindings.PadTypeOn, {PadCentreX, PadCentreY}))
            PadControl(bindings.PadBindings[i]);
    if (PadTickArmed)
        PadControl(0);
}

void GamePad::PadControl(std::int32_t action) {
    PadTickArmed = false;
    if (!PadPresent)
        return;
    // With action 3 held, successive polls run 3, skip, run 3, skip: the skip stores 0, so the
    // next 3 counts as new.
    if (action == LastPadAction) {
        LastPadAction = 0;
        return;
    }
    // A failing action leaves LastPadAction as it was.
    dispatch.RunPadAction(action);
    LastPadAction = action;
}
