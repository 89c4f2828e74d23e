// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressTimer.h"

#include "ClipTime.h"
#include "EndOfClip.h"
#include "ErrorReporter.h"
#include "Playlist.h"

#include <QLabel>
#include <algorithm>

ProgressTimer::ProgressTimer(Transport& transport_, DecoderControl& decoder_, Playlist& playlist_,
                             QLabel& lTime_, ErrorReporter& errors_)
    : transport(transport_), decoder(decoder_), playlist(playlist_), lTime(lTime_), errors(errors_),
      next(transport_, decoder_, playlist_, *this, errors_) {
    Timer1.setInterval(100);
    QObject::connect(&Timer1, &QTimer::timeout, [this] { Guarded(errors, [this] { Timer1Timer(); }); });
}

void ProgressTimer::setChomboMs(std::int32_t ms) {
    chomboMs = ms;
    next.refresh();
}

void ProgressTimer::Timer1Timer() {
    if (!transport.IsPlaying() || transport.IsPaused())
        return;
    try {
        tick();
    } catch (...) {
        // An end-of-clip step that failed may already have stopped; only a clip still marked as playing
        // would fail again on the next tick.
        if (transport.IsPlaying())
            transport.stopAfterFailure();
        throw;
    }
}

void ProgressTimer::endAtCut() {
    Guarded(errors, [this] {
        if (!transport.IsPlaying())
            return;
        try {
            follow();
            endClip();
        } catch (...) {
            if (transport.IsPlaying())
                transport.stopAfterFailure();
            throw;
        }
    });
}

void ProgressTimer::tick() {
    follow();
    // The decoder's own cut ends the clip to the frame; the tick is only for the ends it does not make.
    const SeekBarLink& bar = transport.seekBar();
    if (PastEndMargin(bar.position(), bar.maximum(), chomboMs) && !decoder.AutoRepeat() &&
        !decoder.endsClipItself())
        endClip();
}

// The time in lTime and the bar on the decoder's position.
void ProgressTimer::follow() {
    const std::int32_t position = decoder.Position();
    const std::int32_t duration = decoder.Duration();
    const QString text = QString::fromStdString(FormatClipTime(position) + "/" + FormatClipTime(duration));
    // Replaced only when a shown second changes, so the label repaints about once a second.
    if (text != lTime.text())
        lTime.setText(text);

    // A length the decoder learns after the start (its scan of the clip ended) resizes the bar.
    SeekBarLink& bar = transport.seekBar();
    if (std::max(duration, 0) != bar.maximum())
        transport.fitSeekBar(duration);
    // The bar's write-back of the decoder's own position is no seek.
    bar.setPosition(position);
}

void ProgressTimer::endClip() {
    // One change of the transport, told once it is complete.
    const Transport::Changes changes(transport);
    switch (ClipEndOutcome(transport.ListPlayOn(), transport.ListRepeatOn())) {
    case ClipEnd::Stop:
        stopAtStart();
        break;
    case ClipEnd::NextWrapping:
        transport.BtFFClick();
        break;
    case ClipEnd::NextUntilLast:
        stepThroughList();
        break;
    }
}

void ProgressTimer::stepThroughList() {
    // The list order decides, even in random mode, where the restart itself plays a random entry.
    const int old = playlist.selected();
    playlist.stepNext();
    if (old < playlist.selected()) {
        transport.resetSeekBarForRestart();
        transport.BtStopClick();
        transport.BtPlayClick();
    } else {
        // Wrapped to the first entry (or nowhere to go): stop there.
        stopAtStart();
    }
}

// The bar back to 0 (which rewinds the decoder through the link), then a stop.
void ProgressTimer::stopAtStart() {
    transport.seekBar().setPosition(0);
    transport.seekBar().setMinimum(0);
    transport.BtStopClick();
}
