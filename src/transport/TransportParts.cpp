// SPDX-License-Identifier: GPL-3.0-or-later
#include "TransportParts.h"

// Hands each part the ones built before it. Members are built in declaration order, so reordering
// them would pass on parts not yet built.
TransportParts::TransportParts(DecoderControl& decoder, Playlist& playlist, RandomSource& random,
                               ErrorReporter& errors, TransportControls controls)
    : transport(decoder, playlist, random, errors, controls), ending(transport, playlist, decoder),
      progress(transport, ending, decoder, *controls.lTime, errors),
      next(transport, ending, progress, playlist, decoder, errors) {}
