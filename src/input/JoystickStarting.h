// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Joystick.h"

#include <chrono>
#include <future>
#include <memory>

// A joystick whose backend still comes up on another thread, so that whoever holds it need not wait for
// that until the first query: the probe at start, a little later. The first query waits for the backend,
// but only so long; a backend that was not up by then answers no pad until it is, without a wait. Once it
// is up, every query goes straight to it.
class JoystickStarting final : public Joystick {
public:
    explicit JoystickStarting(std::future<std::unique_ptr<Joystick>> coming,
                              std::chrono::milliseconds wait = std::chrono::seconds(1));

    std::optional<JoyInfo> joyGetPos() override;

private:
    std::future<std::unique_ptr<Joystick>> coming;
    std::chrono::milliseconds wait;
    std::unique_ptr<Joystick> made;
};
