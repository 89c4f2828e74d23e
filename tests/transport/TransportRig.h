#pragma once

#include "DecoderDouble.h"
#include "Playlist.h"
#include "ProgressTimer.h"
#include "RandomSource.h"
#include "Transport.h"
#include "TransportWidgets.h"

#include <string>
#include <vector>

// Hands out the picks a test scripts, and counts the reseeds.
class ScriptedRandom : public RandomSource {
public:
    std::vector<int> picks;
    std::vector<int> countsAsked;
    int reseeds = 0;

    void reseed() override { ++reseeds; }
    int pick(int count) override {
        countsAsked.push_back(count);
        return picks.at(countsAsked.size() - 1);
    }
};

// The transport and the progress timer against a recording decoder, on bare widgets.
template <class Decoder> struct BasicTransportRig : TransportWidgets {
    Decoder decoder;
    Playlist playlist;
    ScriptedRandom random;
    Transport transport{decoder, playlist, random, controls()};
    ProgressTimer progress{transport, decoder, playlist};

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
