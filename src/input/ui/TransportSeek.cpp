// SPDX-License-Identifier: GPL-3.0-or-later
#include "TransportSeek.h"

#include "ClipEnding.h"
#include "DecoderControl.h"
#include "Transport.h"

// Carries out the remote's seeks and state reads by passing them to the transport and the decoder.
// It keeps only references, so all three objects must outlive it.
TransportSeek::TransportSeek(Transport& transport_, ClipEnding& ending_, DecoderControl& decoder_)
    : transport(transport_), ending(ending_), decoder(decoder_) {}

bool TransportSeek::IsPlaying() const {
    return transport.IsPlaying();
}

std::int32_t TransportSeek::Position() {
    return decoder.Position();
}

void TransportSeek::RelativeSeek(std::int64_t raw) {
    const std::int32_t target = ClampRelativeSeek(raw, transport.seekBar().maximum(), ending.ChomboMs());
    // Read before the decoder is paused, so the choice below rests on the state before this seek.
    const bool paused = transport.IsPaused();
    decoder.PlayerPause();
    decoder.setPosition(target);
    transport.seekBar().setPosition(target);
    if (!paused)
        decoder.PlayerRun();
    transport.announceSeek();
}
