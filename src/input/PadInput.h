// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Joystick.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The pad's sixteen inputs, in the order they are tested at each poll and bound in the settings file.
struct PadInput {
    enum class Sense : std::uint8_t { Low, High, Button };
    enum class Axis : std::uint8_t { X, Y };

    std::string_view setting; // its key under [Pad]
    Sense sense;              // a direction: its axis towards 0 (Low) or towards 65535 (High)
    Axis axis;                // directions only
    std::uint32_t mask;       // buttons only: the bit of the button in wButtons
};

inline constexpr std::array<PadInput, 16> PadInputs{{
    {"UP", PadInput::Sense::Low, PadInput::Axis::Y, 0},
    {"DOWN", PadInput::Sense::High, PadInput::Axis::Y, 0},
    {"LEFT", PadInput::Sense::Low, PadInput::Axis::X, 0},
    {"RIGHT", PadInput::Sense::High, PadInput::Axis::X, 0},
    {"BUTTON01", PadInput::Sense::Button, PadInput::Axis::X, 0x0001},
    {"BUTTON02", PadInput::Sense::Button, PadInput::Axis::X, 0x0002},
    {"BUTTON03", PadInput::Sense::Button, PadInput::Axis::X, 0x0004},
    {"BUTTON04", PadInput::Sense::Button, PadInput::Axis::X, 0x0008},
    {"BUTTON05", PadInput::Sense::Button, PadInput::Axis::X, 0x0010},
    {"BUTTON06", PadInput::Sense::Button, PadInput::Axis::X, 0x0020},
    {"BUTTON07", PadInput::Sense::Button, PadInput::Axis::X, 0x0040},
    {"BUTTON08", PadInput::Sense::Button, PadInput::Axis::X, 0x0080},
    {"BUTTON09", PadInput::Sense::Button, PadInput::Axis::X, 0x0100},
    {"BUTTON10", PadInput::Sense::Button, PadInput::Axis::X, 0x0200},
    {"BUTTON11", PadInput::Sense::Button, PadInput::Axis::X, 0x0400},
    {"BUTTON12", PadInput::Sense::Button, PadInput::Axis::X, 0x0800},
}};

// The [Pad] setting names of the inputs, in test order: what the settings file stores.
constexpr std::array<std::string_view, PadInputs.size()> PadInputSettings() {
    std::array<std::string_view, PadInputs.size()> names{};
    for (std::size_t i = 0; i < PadInputs.size(); ++i)
        names[i] = PadInputs[i].setting;
    return names;
}

// The captured centre the directions are sensed against when fixed limits are off.
struct PadCentre {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Whether the input is active in the reading. Fixed limits (PadTypeOn): a direction is exactly 0 or above
// 60000 on its axis. Otherwise any reading below or above the centre makes it active: there is no dead zone.
bool PadInputActive(const PadInput& input, const JoyInfo& reading, bool fixedLimits, PadCentre centre);
