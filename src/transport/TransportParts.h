// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClipEnding.h"
#include "NextClip.h"
#include "ProgressTimer.h"
#include "Transport.h"

class DecoderControl;
class ErrorReporter;
class Playlist;
class RandomSource;

// The transport and the parts that follow it, each built on the ones before it and none on one after: the
// transport, which knows none of the others; the end-of-clip rules, which end clips with its handlers; the
// progress tick, which watches it and asks the rules; and the clip prepared to follow, which watches it, the
// playlist and the margin, tells the decoder, and takes the decoder's events. Gone in the reverse order, so
// the decoder's events stop before anything they reach goes.
struct TransportParts {
    TransportParts(DecoderControl& decoder, Playlist& playlist, RandomSource& random, ErrorReporter& errors,
                   TransportControls controls);

    Transport transport;
    ClipEnding ending;
    ProgressTimer progress;
    NextClip next;
};
