// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "NextClip.h"
#include "Transport.h"

#include <QTimer>
#include <cstdint>

class DecoderControl;
class ErrorReporter;
class Playlist;
class QLabel;

// Timer1, the 100 ms tick while a clip plays: the elapsed and total time in lTime, the seek bar on the
// playback position, and what the end of the clip leads to. The transport switches it on and off; a tick
// that fails is reported and ends there.
class ProgressTimer : public ProgressTick {
public:
    // transport need not be constructed yet: it is first used at a tick. The window builds the two around
    // each other, since the transport switches this tick and the tick runs the transport's handlers.
    ProgressTimer(Transport& transport, DecoderControl& decoder, Playlist& playlist, QLabel& lTime,
                  ErrorReporter& errors);

    // The end-of-clip margin in milliseconds. 0 (the value until the settings give one) never ends a clip.
    std::int32_t ChomboMs() const { return chomboMs; }
    void setChomboMs(std::int32_t ms);

    // Throws what the decoder throws. A failing tick leaves the transport Stopped, so it is reported once
    // rather than every 100 ms. A clip whose end the decoder makes itself is not ended here.
    void Timer1Timer();
    // The decoder held the clip at its cut: the time and the bar follow it there, and the end leads where a
    // tick past the margin would lead. A failure is reported here and leaves the transport Stopped.
    void endAtCut();

    void start() override { Timer1.start(); }
    void stop() override { Timer1.stop(); }
    void transportChanged() noexcept override { next.refresh(); }
    bool running() const { return Timer1.isActive(); }
    // For observers that count the ticks (benchmarks).
    const QTimer& timer() const { return Timer1; }

private:
    void tick();
    void follow();
    void endClip();
    void stepThroughList();
    void stopAtStart();

    Transport& transport;
    DecoderControl& decoder;
    Playlist& playlist;
    QLabel& lTime;
    ErrorReporter& errors;
    QTimer Timer1;
    std::int32_t chomboMs = 0;
    NextClip next; // last: it tells the decoder where its events go until it is gone
};
