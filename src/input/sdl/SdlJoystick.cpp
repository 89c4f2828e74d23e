// SPDX-License-Identifier: GPL-3.0-or-later
#include "SdlJoystick.h"

#include "Log.h"

#include <SDL.h>
#include <algorithm>

namespace {

// Reads SDL's device 0 into a JoyInfo. StartSdlJoystick builds the object on a separate thread,
// where Subsystem starts SDL's joystick support. Each joyGetPos then updates SDL's state, drops a
// detached pad, opens one if none is held and passes it to Read. If the start failed, ready stays
// false and queries return nothing without calling SDL.
constexpr int kButtons = 12;
constexpr std::uint32_t kAxisMax = 65535;
constexpr std::uint32_t kAxisCentre = 32768;

std::uint32_t AxisReading(SDL_Joystick* joystick, int axis) {
    // A missing axis reads as centred, because 0 would look like a push up or left.
    if (axis >= SDL_JoystickNumAxes(joystick))
        return kAxisCentre;
    // -32768 becomes 0, 0 becomes 32768 and 32767 becomes 65535.
    return static_cast<std::uint32_t>(SDL_JoystickGetAxis(joystick, axis) + 32768);
}

JoyInfo Read(SDL_Joystick* joystick) {
    JoyInfo info{AxisReading(joystick, 0), AxisReading(joystick, 1), 0};
    // The hat is applied after the axes and overrides them. A diagonal sets two bits and so moves
    // both axes; a centred hat leaves the axis readings alone.
    if (SDL_JoystickNumHats(joystick) > 0) {
        const Uint8 hat = SDL_JoystickGetHat(joystick, 0);
        if (hat & SDL_HAT_LEFT)
            info.wXpos = 0;
        if (hat & SDL_HAT_RIGHT)
            info.wXpos = kAxisMax;
        if (hat & SDL_HAT_UP)
            info.wYpos = 0;
        if (hat & SDL_HAT_DOWN)
            info.wYpos = kAxisMax;
    }
    const int buttons = std::min(SDL_JoystickNumButtons(joystick), kButtons);
    for (int b = 0; b < buttons; ++b)
        if (SDL_JoystickGetButton(joystick, b))
            info.wButtons |= 1u << b;
    return info;
}

} // namespace

SdlJoystick::Subsystem::Subsystem() {
    // Our own handlers close the panel on SIGINT and SIGTERM; SDL must not install its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        qCWarning(lcInput) << "no game pad: SDL's joystick support did not start:" << SDL_GetError();
        return;
    }
    ready = true;
    // Polled state only: with events on, every movement would queue an event nobody takes.
    SDL_JoystickEventState(SDL_IGNORE);
}

SdlJoystick::Subsystem::~Subsystem() {
    // A failed start holds no count in SDL, so only a successful one is matched by a quit.
    if (ready)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void SdlJoystick::Close::operator()(_SDL_Joystick* joystick) const {
    SDL_JoystickClose(joystick);
}

SdlJoystick::SdlJoystick() = default;

SdlJoystick::~SdlJoystick() = default;

std::optional<JoyInfo> SdlJoystick::joyGetPos() {
    if (!sdl.up())
        return std::nullopt;
    SDL_JoystickUpdate();
    if (pad && !SDL_JoystickGetAttached(pad.get()))
        pad.reset();
    // A pad dropped just above can be replaced within the same query. If opening fails, pad stays
    // null and the next query tries again.
    if (!pad && SDL_NumJoysticks() > 0)
        pad.reset(SDL_JoystickOpen(0));
    if (!pad)
        return std::nullopt;
    return Read(pad.get());
}

std::future<std::unique_ptr<Joystick>> StartSdlJoystick() {
    return std::async(std::launch::async, []() -> std::unique_ptr<Joystick> {
        auto joystick = std::make_unique<SdlJoystick>();
        // Comes after the constructor, this thread's last other use of SDL, so an error text left
        // by a failed start is freed too.
        SDL_TLSCleanup();
        return joystick;
    });
}
