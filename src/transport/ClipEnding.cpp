// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipEnding.h"

#include "DecoderControl.h"
#include "Playlist.h"
#include "Transport.h"

ClipEnding::ClipEnding(Transport& t, Playlist& p, DecoderControl& d)
    : transport(t), playlist(p), decoder(d) {}

// The margin is stored first, so a hook that asks for it or for the plan sees the new value. The
// hook runs even when ms equals the old margin.
void ClipEnding::setChomboMs(std::int32_t ms) {
    chomboMs = ms;
    if (marginHook)
        marginHook();
}

bool ClipEnding::reached() const {
    const SeekBarLink& bar = transport.seekBar();
    return PastEndMargin(bar.position(), bar.maximum(), chomboMs) && !decoder.AutoRepeat() &&
           !decoder.endsClipItself();
}

// Gathered afresh on each call, so plan() and endClip() judge by the same facts without a copy
// that could go stale.
ClipEndState ClipEnding::state() const {
    return {.playing = transport.IsPlaying(),
            .chomboMs = chomboMs,
            .listPlayOn = transport.ListPlayOn(),
            .listRepeatOn = transport.ListRepeatOn(),
            .randomOn = transport.RandomOn(),
            .selected = playlist.selected(),
            .count = playlist.count()};
}

ClipEndPlan ClipEnding::plan() const {
    return PlanClipEnd(state());
}

void ClipEnding::endClip() {
    // One change of the transport, told once it is complete.
    const Transport::Changes changes(transport);
    // Decided before anything moves: stepNext may change the selection, and the stop may change
    // whether the transport plays, both of which the rule reads.
    const ClipEndSteps steps = ClipEndRule(state());
    if (steps.stepNext)
        playlist.stepNext();
    if (steps.restart) {
        transport.resetSeekBarForRestart();
        transport.BtStopClick();
        transport.BtPlayClick();
    } else {
        stopAtStart();
    }
}

// The bar back to 0 (which rewinds the decoder through the link), then a stop.
void ClipEnding::stopAtStart() {
    transport.seekBar().setPosition(0);
    transport.seekBar().setMinimum(0);
    transport.BtStopClick();
}
