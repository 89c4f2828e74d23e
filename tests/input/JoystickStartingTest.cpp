// SPDX-License-Identifier: GPL-3.0-or-later
#include "JoystickStarting.h"
#include "JoystickDouble.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

constexpr JoyInfo kReading{100, 200, 0b101};

std::unique_ptr<Joystick> PadReading() {
    auto pad = std::make_unique<JoystickDouble>();
    pad->steady = kReading;
    return pad;
}

// The first query waits for the backend that is coming; every query then goes to it. A backend that failed
// to come up, or came up empty, is no pad.
TEST(JoystickStarting, QueriesGoToTheBackendOnceItHasComeUp) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<Joystick>()> make;
        std::optional<JoyInfo> reading;
    } cases[] = {
        {"a pad", PadReading, kReading},
        {"no backend", [] { return std::unique_ptr<Joystick>(); }, std::nullopt},
        {"a backend that threw",
         []() -> std::unique_ptr<Joystick> { throw std::runtime_error("no joystick support"); },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JoystickStarting pad(std::async(std::launch::async, c.make), 20s);
        EXPECT_EQ(pad.joyGetPos(), c.reading);
        EXPECT_EQ(pad.joyGetPos(), c.reading);
    }
}

// A backend still not up when its wait runs out answers no pad for now, and is read once it is up.
TEST(JoystickStarting, ABackendLateForTheFirstQueryIsReadOnceItIsUp) {
    std::promise<std::unique_ptr<Joystick>> coming;
    JoystickStarting pad(coming.get_future(), 10ms);
    EXPECT_EQ(pad.joyGetPos(), std::nullopt);
    coming.set_value(PadReading());
    EXPECT_EQ(pad.joyGetPos(), kReading);
}

} // namespace
