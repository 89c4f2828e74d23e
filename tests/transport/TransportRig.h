// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DecoderDouble.h"
#include "Doubles.h"
#include "Playlist.h"
#include "RandomSource.h"
#include "Transport.h"
#include "TransportParts.h"
#include "TransportWidgets.h"

#include <string>
#include <vector>

// The transport and the progress timer against a recording decoder, on bare widgets.
template <class Decoder> struct BasicTransportRig : TransportWidgets {
    Decoder decoder;
    Playlist playlist;
    ScriptedRandom random;
    CapturingReporter errors;
    // Built as the window builds them.
    TransportParts parts{decoder, playlist, random, errors, controls()};
    Transport& transport = parts.transport;
    ClipEnding& ending = parts.ending;
    ProgressTimer& progress = parts.progress;

    // Entries "/m/a.mpg", "/m/b.mpg", ... with the first selected.
    void load(int entries) {
        for (int i = 0; i < entries; ++i)
            playlist.append(entryPath(i));
        playlist.select(0);
    }
    static std::string entryPath(int i) {
        return "/m/" + std::string(1, static_cast<char>('a' + i)) + ".mpg";
    }

    // Starts entry i of a clip of the given length and forgets the calls that took.
    void playing(int entry, std::int32_t duration) {
        decoder.duration = duration;
        playlist.select(entry);
        transport.BtPlayClick();
        decoder.clearLog();
    }

    // As playing(), then one tick with the clip at position, so the bar stands there too; the calls of it
    // all are forgotten.
    void playingAt(int entry, std::int32_t duration, std::int32_t position) {
        playing(entry, duration);
        decoder.position = position;
        progress.Timer1Timer();
        decoder.clearLog();
    }
};

using TransportRig = BasicTransportRig<DecoderDouble>;

using Calls = std::vector<std::string>;

// The calls of a stop, and of a start of entry i.
inline Calls StopCalls() {
    return {"PlayerPause", "PlayerStop", "Position=0"};
}
inline Calls StartCalls(int entry) {
    return {"InputFileName=" + TransportRig::entryPath(entry), "PlayerRun"};
}
inline Calls operator+(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
