// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DecoderControl.h"

#include <cstdint>
#include <optional>

class ErrorReporter;
class Playlist;
class ProgressTimer;
class Transport;

// The clip that follows: keeps the decoder told what the end of the clip that plays leads to, by the
// progress timer's own rules, each time the answer may have changed (a handler ran, the list or its
// selection changed, the margin was read anew), and carries out what the decoder reports when the end
// comes: the next clip started at the cut, shown as a start by the progress timer would show it, or the
// clip held at its cut, which then ends as a tick past the margin would end it.
class NextClip : public DecoderEvents {
public:
    // The progress timer and the transport need not be constructed yet: they are first used when the
    // transport changes or the decoder reports.
    NextClip(Transport& transport, DecoderControl& decoder, Playlist& playlist, ProgressTimer& progress,
             ErrorReporter& errors);
    ~NextClip() override;
    NextClip(const NextClip&) = delete;
    NextClip& operator=(const NextClip&) = delete;

    // Works out what follows and tells the decoder when that differs from what it was told for this clip.
    void refresh() noexcept;

    void CutReached() override;
    void FollowingStarted() override;

private:
    struct Told {
        std::uint64_t clip = 0; // Transport::LastStarted().start when told
        std::optional<FollowingClip> following;
        int entry = -1; // the entry that starts at the cut, if one does
        bool operator==(const Told&) const = default;
    };

    Transport& transport;
    DecoderControl& decoder;
    Playlist& playlist;
    ProgressTimer& progress;
    ErrorReporter& errors;
    std::optional<Told> told;
};
