// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Transport.h"

#include <QString>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <utility>

class ClipEnding;
class DecoderControl;
class ErrorReporter;
class QLabel;

// Timer1, the 100 ms tick while a clip plays: the elapsed and total time in lTime, the seek bar on the
// playback position, and the end of the clip once the end-of-clip rules find it reached. It watches the
// transport, starting with each clip and stopping with the transport; a tick that fails is reported and
// ends there.
class ProgressTimer : private TransportObserver {
public:
    ProgressTimer(Transport& transport, ClipEnding& ending, DecoderControl& decoder, QLabel& lTime,
                  ErrorReporter& errors);
    ~ProgressTimer() override;
    ProgressTimer(const ProgressTimer&) = delete;
    ProgressTimer& operator=(const ProgressTimer&) = delete;

    // Throws what the decoder throws. A failing tick leaves the transport Stopped, so it is reported once
    // rather than every 100 ms. A clip whose end the decoder makes itself is not ended here.
    void Timer1Timer();
    // The decoder held the clip at its cut: the time and the bar follow it there, and the end leads where a
    // tick past the margin would lead. A failure is reported here and leaves the transport Stopped.
    void endAtCut();

    void start() { Timer1.start(); }
    void stop() { Timer1.stop(); }
    bool running() const { return Timer1.isActive(); }
    // For observers that count the ticks (benchmarks).
    const QTimer& timer() const { return Timer1; }

private:
    void clipStarted() override { Timer1.start(); }
    void clipStopped() noexcept override { Timer1.stop(); }
    template <class Step> void stoppingOnFailure(Step step);
    void follow();

    Transport& transport;
    ClipEnding& ending;
    DecoderControl& decoder;
    QLabel& lTime;
    ErrorReporter& errors;
    QTimer Timer1;
    std::optional<std::pair<std::int32_t, std::int32_t>> shownSeconds; // of timeText
    QString timeText;
};
