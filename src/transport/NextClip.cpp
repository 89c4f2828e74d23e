// SPDX-License-Identifier: GPL-3.0-or-later
#include "NextClip.h"

#include "ClipEnding.h"
#include "ErrorReporter.h"
#include "Log.h"
#include "Playlist.h"
#include "ProgressTimer.h"

NextClip::NextClip(Transport& t, ClipEnding& end, ProgressTimer& timer, Playlist& p, DecoderControl& d,
                   ErrorReporter& e)
    : transport(t), ending(end), progress(timer), playlist(p), decoder(d), errors(e) {
    decoder.setEvents(this);
    transport.addObserver(this);
    // The transport's own steps through the list are told when its handler returns.
    playlist.setChangeHook([this] {
        if (!transport.inHandler())
            refresh();
    });
    ending.setMarginHook([this] { refresh(); });
}

NextClip::~NextClip() {
    ending.setMarginHook(nullptr);
    playlist.setChangeHook(nullptr);
    transport.removeObserver(this);
    decoder.setEvents(nullptr);
}

void NextClip::refresh() noexcept {
    try {
        using Kind = ClipEndPlan::Kind;
        const ClipEndPlan plan = ending.plan();
        const std::int32_t margin = ending.ChomboMs();
        Told now{transport.LastStarted().start, std::nullopt, -1};
        if (plan.kind == Kind::Hold)
            now.following = FollowingClip{margin, {}};
        if (plan.kind == Kind::Next || plan.kind == Kind::RandomNext) {
            now.entry = plan.kind == Kind::Next ? plan.entry : transport.peekRandomEntry();
            now.following = FollowingClip{margin, playlist.paths()[now.entry]};
        }
        // Nothing prepared needs no word: a new clip and a stop drop what was.
        if (told ? *told == now : !now.following)
            return;
        told = now;
        decoder.setFollowing(now.following);
    } catch (const std::exception& e) {
        qCWarning(lcPanel, "the clip that follows could not be prepared: %s", e.what());
    }
}

void NextClip::CutReached() {
    told.reset();
    progress.endAtCut();
}

void NextClip::FollowingStarted() {
    const int entry = told ? told->entry : -1;
    told.reset();
    Guarded(errors, [&] {
        if (entry >= 0 && entry < playlist.count() && playlist.paths()[entry] == decoder.InputFileName())
            transport.FollowingStarted(entry);
        else // the list or the rules changed as the clip started: they pick again, as at a tick past the end
            progress.endAtCut();
    });
}
