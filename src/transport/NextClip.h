// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DecoderControl.h"
#include "Transport.h"

#include <cstdint>
#include <optional>

class ClipEnding;
class ErrorReporter;
class Playlist;
class ProgressTimer;

// The clip that follows: keeps the decoder told what the end of the clip that plays leads to, by the
// end-of-clip rules, each time the answer may have changed (a handler of the transport ran, the list or its
// selection changed, the margin was set anew), and carries out what the decoder reports when the end
// comes: the next clip started at the cut, shown as a start at the end of a clip would show it, or the clip
// held at its cut, which then ends as a tick past the margin would end it. It watches the transport, the
// playlist and the margin, and takes the decoder's events, until it is gone.
class NextClip : public DecoderEvents, private TransportObserver {
public:
    NextClip(Transport& transport, ClipEnding& ending, ProgressTimer& progress, Playlist& playlist,
             DecoderControl& decoder, ErrorReporter& errors);
    ~NextClip() override;
    NextClip(const NextClip&) = delete;
    NextClip& operator=(const NextClip&) = delete;

    // Works out what follows and tells the decoder when that differs from what it was told for this clip.
    void refresh() noexcept;

    void CutReached() override;
    void FollowingStarted() override;

private:
    void transportSettled() noexcept override { refresh(); }

    struct Told {
        std::uint64_t clip = 0; // Transport::LastStarted().start when told
        std::optional<FollowingClip> following;
        int entry = -1; // the entry that starts at the cut, if one does
        bool operator==(const Told&) const = default;
    };

    Transport& transport;
    ClipEnding& ending;
    ProgressTimer& progress;
    Playlist& playlist;
    DecoderControl& decoder;
    ErrorReporter& errors;
    std::optional<Told> told;
};
