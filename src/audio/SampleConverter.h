// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClipAudio.h"

#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
struct AVFrame;
struct SwrContext;
}

// Converts decoded frames to interleaved floats at one rate and channel layout: those of the first frame
// given. Frames that come later in another format, rate or layout (a joined stream's next recording) are
// converted to those.
class SampleConverter {
public:
    SampleConverter() = default;
    ~SampleConverter();
    SampleConverter(const SampleConverter&) = delete;
    SampleConverter& operator=(const SampleConverter&) = delete;

    // Appends the frame's samples to out; false when they cannot be converted (they are left out).
    bool add(const AVFrame& frame, std::vector<float>& out);
    // Appends what resampling holds back, at the end of the stream.
    void flush(std::vector<float>& out);

    bool started() const { return outRate > 0; }
    int rate() const { return outRate; }
    const std::vector<Speaker>& speakers() const { return outSpeakers; }

private:
    bool setUp(const AVFrame& frame);
    bool convert(const std::uint8_t* const* input, int frames, std::vector<float>& out);

    SwrContext* swr = nullptr;
    int outRate = 0;
    AVChannelLayout outLayout{};
    std::vector<Speaker> outSpeakers;
    // What swr converts from.
    int inRate = 0;
    int inFormat = -1;
    AVChannelLayout inLayout{};
};
