// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ActionHandlers.h"
#include "GamePad.h"
#include "KeyWatch.h"
#include "RemoteDispatch.h"
#include "TransportSeek.h"

#include <QTimer>
#include <cstdint>
#include <functional>

class ClipEnding;
class DecoderControl;
class Joystick;
class QWidget;
class Transport;

// Remote operation of the panel: the bindings in force, the action handlers the window binds, FormKeyDown
// for every key-down the panel gets, and the game pad, when the probe at start found one, polled by Timer2
// every 100 ms from then on.
class RemoteInput {
public:
    // Runs one event's handler so that whatever it throws is reported and goes no further.
    using Guard = std::function<void(const std::function<void()>&)>;

    RemoteInput(QWidget& panel, Transport& transport, ClipEnding& ending, DecoderControl& decoder,
                Joystick& joystick, Guard guard);
    RemoteInput(const RemoteInput&) = delete;
    RemoteInput& operator=(const RemoteInput&) = delete;

    RemoteBindings bindings; // filled by the settings reader
    ActionHandlers handlers; // bound by the window
    QTimer Timer2;

    // FormCreate's probe of the pad; Timer2 polls from then on if it found one.
    void ProbePad();
    void FormKeyDown(std::uint16_t key) { dispatch.FormKeyDown(key); }
    // A tick that comes while the last tick's failure is still being reported (its error box runs the event
    // loop) is skipped, so a held input whose action fails does not stack up boxes.
    void Timer2Timer();

    GamePad& gamePad() { return pad; }

private:
    Guard guard;
    TransportSeek player;
    RemoteDispatch dispatch;
    GamePad pad;
    KeyWatch keys;
    bool ticking = false;
};
