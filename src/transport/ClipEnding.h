// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EndOfClip.h"

#include <cstdint>
#include <functional>

class DecoderControl;
class Playlist;
class Transport;

// The end of the clip that plays: the end-of-clip margin (ChomboMs) and the rules of what the end leads
// to, in one place for the progress tick, which asks whether the end has come, and for the clip prepared
// to follow, which the decoder is told of before it comes. The end itself is carried out on the transport
// with its own handlers.
class ClipEnding {
public:
    ClipEnding(Transport& transport, Playlist& playlist, DecoderControl& decoder);
    ClipEnding(const ClipEnding&) = delete;
    ClipEnding& operator=(const ClipEnding&) = delete;

    // The margin in milliseconds. 0 (the value until the settings give one) never ends a clip.
    std::int32_t ChomboMs() const { return chomboMs; }
    void setChomboMs(std::int32_t ms);
    // Runs after every change of the margin; one at a time, none by default. Must not throw.
    void setMarginHook(std::function<void()> hook) { marginHook = std::move(hook); }

    // Whether the clip that plays has come to its end at the seek bar's place: past the margin, with clip
    // repeat off, and not a clip the decoder ends itself (its word of the cut then ends it, to the frame).
    bool reached() const;
    // What the end will lead to, by the state as it is now.
    ClipEndPlan plan() const;
    // Carries out what the end leads to, as one change of the transport. Throws what the decoder throws.
    void endClip();

private:
    ClipEndState state() const;
    void stopAtStart();

    Transport& transport;
    Playlist& playlist;
    DecoderControl& decoder;
    std::int32_t chomboMs = 0;
    std::function<void()> marginHook;
};
