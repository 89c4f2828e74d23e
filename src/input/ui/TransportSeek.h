// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RemoteDispatch.h"

class DecoderControl;
class ClipEnding;
class Transport;

// The player as the remote actions see it: the transport's state, the decoder's position, and
// RelativeSeek, which moves the decoder and the seek bar together.
class TransportSeek final : public RemotePlayer {
public:
    TransportSeek(Transport& transport, ClipEnding& ending, DecoderControl& decoder);

    bool IsPlaying() const override;
    std::int32_t Position() override;
    // Clamped (ClampRelativeSeek, with the seek bar's maximum and the end margin), then: pause, the
    // decoder's Position, the seek bar (which writes the decoder again only if it moved), and run again,
    // unless the clip was paused: then it stays paused at the new place, its paused state and indicators as
    // they were, and the decoder shows the frame there. Throws what the decoder throws, ending there.
    void RelativeSeek(std::int64_t target) override;

private:
    Transport& transport;
    ClipEnding& ending;
    DecoderControl& decoder;
};
