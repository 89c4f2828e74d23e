// SPDX-License-Identifier: GPL-3.0-or-later
#include "MpvDecoderStarting.h"

#include "IdleDecoder.h"
#include "MpvDecoder.h"

// Runs makeCore on a thread of its own and lets target() turn the result into one lasting decoder;
// decoder() and failure() go through target() first, so either may be the call that waits.
MpvDecoderStarting::MpvDecoderStarting(std::string folder, CoreMaker makeCore)
    : programFolder(std::move(folder)), core(std::async(std::launch::async, std::move(makeCore))) {}

// The core's thread is joined by the future; a core nobody took goes with it.
MpvDecoderStarting::~MpvDecoderStarting() = default;

DecoderControl& MpvDecoderStarting::target() const {
    if (made)
        return *made;
    try {
        // get() rethrows what makeCore threw and can be called only once; made, set on both paths,
        // prevents a second call.
        auto decoder = std::make_unique<MpvDecoder>(programFolder, core.get());
        mpv = decoder.get();
        made = std::move(decoder);
    } catch (const std::exception& e) {
        failed = e.what();
        made = std::make_unique<IdleDecoder>();
    }
    made->setEvents(events);
    return *made;
}

void MpvDecoderStarting::setEvents(DecoderEvents* receiver) {
    events = receiver;
    if (made)
        made->setEvents(receiver);
}

MpvDecoder* MpvDecoderStarting::decoder() {
    // Must come first: it sets mpv, which stays null when the idle decoder was made.
    target();
    return mpv;
}

std::string MpvDecoderStarting::failure() {
    target();
    return failed;
}
