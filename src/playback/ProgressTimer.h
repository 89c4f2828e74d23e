#pragma once

#include <cstdint>

class DecoderControl;
class Playlist;
class Transport;

// The 100 ms tick of Timer1 while a clip plays: the elapsed and total time in lTime, the seek bar on the
// playback position, and what the end of the clip leads to.
class ProgressTimer {
public:
    ProgressTimer(Transport& transport, DecoderControl& decoder, Playlist& playlist);

    // The end-of-clip margin in milliseconds. 0 (the value until the settings give one) never ends a clip.
    std::int32_t ChomboMs = 0;

    // Throws what the decoder throws. A failing tick leaves the transport Stopped, so it is reported once
    // rather than every 100 ms.
    void Timer1Timer();

private:
    void tick();
    void endClip();
    void stepThroughList();

    Transport& transport;
    DecoderControl& decoder;
    Playlist& playlist;
};
