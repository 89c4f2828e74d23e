// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoteInput.h"

#include <QWidget>

RemoteInput::RemoteInput(QWidget& panel, Transport& transport, ClipEnding& ending, DecoderControl& decoder,
                         Joystick& joystick, Guard guard_)
    : guard(std::move(guard_)), player(transport, ending, decoder), dispatch(bindings, handlers, player),
      pad(joystick, bindings, dispatch),
      keys(panel, [this](std::uint16_t key) { guard([this, key] { FormKeyDown(key); }); }) {
    Timer2.setInterval(100);
    QObject::connect(&Timer2, &QTimer::timeout, [this] { Timer2Timer(); });
}

// Polled only where a pad was found: without one a tick changes nothing, and the idle panel need not wake
// ten times a second for it.
void RemoteInput::ProbePad() {
    pad.Probe();
    if (pad.PadPresent)
        Timer2.start();
}

void RemoteInput::Timer2Timer() {
    if (ticking)
        return;
    ticking = true;
    guard([this] { pad.Timer2Timer(); });
    ticking = false;
}
