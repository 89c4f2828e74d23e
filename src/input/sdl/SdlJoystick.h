// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Joystick.h"

#include <future>
#include <memory>

struct _SDL_Joystick;

// The first joystick through SDL2's joystick subsystem alone (no video, no window of SDL's own). Each query
// updates SDL's joystick state and reads it; joystick events are switched off, so nothing queues up
// between polls, and readings are taken whichever window has the focus.
//
// "The first joystick" is SDL's device 0 when none is open: a pad pulled out and plugged in again is opened
// anew at the next query. Axes go from SDL's -32768..32767 to 0..65535; the first hat, when pressed, drives
// its axes to their ends, so a pad whose cross is a hat steers like one whose cross is a pair of axes.
class SdlJoystick final : public Joystick {
public:
    // Brings the joystick subsystem up; when SDL cannot, every query fails (a machine with no pad).
    SdlJoystick();
    ~SdlJoystick() override;
    SdlJoystick(const SdlJoystick&) = delete;
    SdlJoystick& operator=(const SdlJoystick&) = delete;

    std::optional<JoyInfo> joyGetPos() override;

private:
    // SDL's joystick subsystem, held for our lifetime (SDL counts the holders).
    class Subsystem {
    public:
        Subsystem();
        ~Subsystem();
        Subsystem(const Subsystem&) = delete;
        Subsystem& operator=(const Subsystem&) = delete;
        bool up() const { return ready; }

    private:
        bool ready = false;
    };
    struct Close {
        void operator()(_SDL_Joystick* joystick) const;
    };

    Subsystem sdl; // first in, last out: the joystick is closed before the subsystem goes
    std::unique_ptr<_SDL_Joystick, Close> pad;
};

// SDL's joystick support takes milliseconds to come up: this brings it up on a thread of its own, which ends
// there, so the GUI thread can go on meanwhile; the pad is then read on whichever thread takes it. SDL frees
// what it keeps for a thread (its error text) only for threads it made, so this thread frees its own.
std::future<std::unique_ptr<Joystick>> StartSdlJoystick();
