// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

// One reading of the game pad: both axes on 0..65535 (0 is up and left), and the buttons pressed, bit n - 1
// for button n (buttons 1 to 12; a pad with fewer buttons never sets the others).
struct JoyInfo {
    std::uint32_t wXpos = 0;
    std::uint32_t wYpos = 0;
    std::uint32_t wButtons = 0;

    bool operator==(const JoyInfo&) const = default;
};

// The first joystick on the machine, as the panel polls it.
class Joystick {
public:
    virtual ~Joystick() = default;
    // The first joystick's reading now, or nothing when there is none or it cannot be read. Never blocks.
    virtual std::optional<JoyInfo> joyGetPos() = 0;
};

// A machine without a game pad: every query fails.
class NoJoystick final : public Joystick {
public:
    std::optional<JoyInfo> joyGetPos() override { return std::nullopt; }
};
