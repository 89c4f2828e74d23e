// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Joystick.h"

#include <deque>
#include <optional>

// A game pad that answers what the test says: the queued answers first, then the steady one (nothing: the
// query fails). Counts the queries.
class JoystickDouble : public Joystick {
public:
    std::deque<std::optional<JoyInfo>> answers;
    std::optional<JoyInfo> steady;
    int queries = 0;

    std::optional<JoyInfo> joyGetPos() override {
        ++queries;
        if (answers.empty())
            return steady;
        std::optional<JoyInfo> next = answers.front();
        answers.pop_front();
        return next;
    }
};
