// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressTimer.h"

#include "ClipEnding.h"
#include "ClipTime.h"
#include "ErrorReporter.h"

#include <QLabel>
#include <algorithm>

ProgressTimer::ProgressTimer(Transport& transport_, ClipEnding& ending_, DecoderControl& decoder_,
                             QLabel& lTime_, ErrorReporter& errors_)
    : transport(transport_), ending(ending_), decoder(decoder_), lTime(lTime_), errors(errors_) {
    Timer1.setInterval(100);
    QObject::connect(&Timer1, &QTimer::timeout, [this] { Guarded(errors, [this] { Timer1Timer(); }); });
    transport.addObserver(this);
}

ProgressTimer::~ProgressTimer() {
    transport.removeObserver(this);
}

template <class Step> void ProgressTimer::stoppingOnFailure(Step step) {
    try {
        step();
    } catch (...) {
        // An end-of-clip step that failed may already have stopped; only a clip still marked as playing
        // would fail again on the next tick.
        if (transport.IsPlaying())
            transport.stopAfterFailure();
        throw;
    }
}

void ProgressTimer::Timer1Timer() {
    if (!transport.IsPlaying() || transport.IsPaused())
        return;
    stoppingOnFailure([this] {
        follow();
        // The decoder's own cut ends the clip to the frame; the tick is only for the ends it does not make.
        if (ending.reached())
            ending.endClip();
    });
}

void ProgressTimer::endAtCut() {
    Guarded(errors, [this] {
        if (!transport.IsPlaying())
            return;
        stoppingOnFailure([this] {
            follow();
            ending.endClip();
        });
    });
}

// The time in lTime and the bar on the decoder's position.
void ProgressTimer::follow() {
    const std::int32_t position = decoder.Position();
    const std::int32_t duration = decoder.Duration();
    // The text shows whole seconds, truncated: it is made again only when one of them changes, and the
    // label replaced only when its text differs, so it repaints about once a second.
    if (const std::pair seconds{position / 1000, duration / 1000}; seconds != shownSeconds) {
        shownSeconds = seconds;
        timeText = QString::fromStdString(FormatClipTime(position) + "/" + FormatClipTime(duration));
    }
    if (timeText != lTime.text())
        lTime.setText(timeText);

    // A length the decoder learns after the start (its scan of the clip ended) resizes the bar.
    SeekBarLink& bar = transport.seekBar();
    if (std::max(duration, 0) != bar.maximum())
        transport.fitSeekBar(duration);
    // The bar's write-back of the decoder's own position is no seek.
    bar.setPosition(position);
}
