// SPDX-License-Identifier: GPL-3.0-or-later
#include "JoystickStarting.h"

#include <exception>
#include <utility>

// Stands in for a joystick until the future delivers it: joyGetPos takes the result once, keeps it
// in made and forwards to it from then on.
JoystickStarting::JoystickStarting(std::future<std::unique_ptr<Joystick>> c, std::chrono::milliseconds w)
    : coming(std::move(c)), wait(w) {}

std::optional<JoyInfo> JoystickStarting::joyGetPos() {
    if (!made && coming.valid()) {
        const std::future_status status = coming.wait_for(wait);
        wait = std::chrono::milliseconds(0); // waited once; later queries only look
        if (status != std::future_status::ready)
            return std::nullopt;
        try {
            made = coming.get();
        } catch (const std::exception&) {
            // no joystick support: no pad
        }
        // get() has used up the future, so a null result or a caught exception is settled here for
        // good with a joystick that never answers.
        if (!made)
            made = std::make_unique<NoJoystick>();
    }
    return made ? made->joyGetPos() : std::nullopt;
}
