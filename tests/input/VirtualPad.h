// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>
#include <cstdint>

// A game pad made up inside SDL (SDL's virtual joysticks): no device, no display needed. Readings are given
// in the panel's terms, axes on 0..65535, and reach the joystick state at SDL's next update, which the
// backend makes at each query.
class VirtualPad {
public:
    explicit VirtualPad(int axisCount = 2, int buttonCount = 16, int hatCount = 0)
        : axes(axisCount), buttons(buttonCount), hats(hatCount) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ready = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        attach();
    }
    ~VirtualPad() {
        detach();
        if (ready)
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool attached() const { return joystick != nullptr; }

    void attach() {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, hats);
        if (index >= 0)
            joystick = SDL_JoystickOpen(index);
    }

    // Like a cable pulled out: the device goes; handles on it stay, no longer attached.
    void detach() {
        if (!joystick)
            return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id)
                SDL_JoystickDetachVirtual(i);
    }

    void set(std::uint32_t x, std::uint32_t y, std::uint32_t pressed = 0, Uint8 hat = SDL_HAT_CENTERED) {
        if (axes > 0)
            SDL_JoystickSetVirtualAxis(joystick, 0, Axis(x));
        if (axes > 1)
            SDL_JoystickSetVirtualAxis(joystick, 1, Axis(y));
        for (int b = 0; b < buttons; ++b)
            SDL_JoystickSetVirtualButton(joystick, b, (pressed >> b) & 1u ? SDL_PRESSED : SDL_RELEASED);
        if (hats > 0)
            SDL_JoystickSetVirtualHat(joystick, 0, hat);
    }

private:
    static Sint16 Axis(std::uint32_t value) { return static_cast<Sint16>(static_cast<int>(value) - 32768); }

    int axes, buttons, hats;
    bool ready = false;
    SDL_Joystick* joystick = nullptr;
};
