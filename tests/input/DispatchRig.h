// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ActionHandlers.h"
#include "RemoteDispatch.h"
#include "TransportRig.h"
#include "TransportSeek.h"

#include <string>
#include <vector>

// Key dispatch as the panel wires it, on the real transport and a recording decoder: each action handler
// runs the transport's handler and notes its name; "Mute" only notes it (the sound component is elsewhere).
struct DispatchRig : TransportRig {
    RemoteBindings bindings;
    ActionHandlers handlers;
    TransportSeek player{transport, ending, decoder};
    RemoteDispatch dispatch{bindings, handlers, player};
    std::vector<std::string> ran;

    DispatchRig() {
        const struct {
            ActionHandler handler;
            const char* name;
            void (Transport::*run)();
        } table[] = {
            {ActionHandler::BtStopClick, "Stop", &Transport::BtStopClick},
            {ActionHandler::BtPauseClick, "Pause", &Transport::BtPauseClick},
            {ActionHandler::BtPlayClick, "Play", &Transport::BtPlayClick},
            {ActionHandler::BtRWClick, "Rw", &Transport::BtRWClick},
            {ActionHandler::BtFFClick, "Ff", &Transport::BtFFClick},
            {ActionHandler::BtRepeatClick, "Repeat", &Transport::BtRepeatClick},
            {ActionHandler::BtMuteClick, "Mute", nullptr},
            {ActionHandler::btListPlayClick, "ListPlay", &Transport::btListPlayClick},
            {ActionHandler::btRandomClick, "Random", &Transport::btRandomClick},
        };
        for (const auto& row : table)
            handlers.bind(row.handler, [this, name = std::string(row.name), run = row.run] {
                ran.push_back(name);
                if (run)
                    (transport.*run)();
            });
    }

    void bindKey(int action, std::int32_t code) { bindings.KeyBindings.at(action - 1) = code; }

    // Two entries, the first playing a clip of the given length at position, the seek bar there too.
    void startAt(std::int32_t position, std::int32_t duration) {
        load(2);
        playingAt(0, duration, position);
    }
};
