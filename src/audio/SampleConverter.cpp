// SPDX-License-Identifier: GPL-3.0-or-later
#include "SampleConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

namespace {

// A decoder that does not say where its channels go gets the usual layout for their number.
AVChannelLayout LayoutOf(const AVFrame& frame) {
    // The caller owns the result and must release it with av_channel_layout_uninit, since a copied
    // custom layout may hold allocated memory.
    AVChannelLayout layout{};
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&layout, frame.ch_layout.nb_channels);
    else
        av_channel_layout_copy(&layout, &frame.ch_layout);
    return layout;
}

Speaker SpeakerOf(AVChannel channel) {
    switch (channel) {
    case AV_CHAN_FRONT_LEFT:
        return Speaker::Left;
    case AV_CHAN_FRONT_RIGHT:
        return Speaker::Right;
    case AV_CHAN_FRONT_CENTER:
        return Speaker::Center;
    case AV_CHAN_LOW_FREQUENCY:
    case AV_CHAN_LOW_FREQUENCY_2:
        return Speaker::Lfe;
    case AV_CHAN_BACK_LEFT:
    case AV_CHAN_SIDE_LEFT:
        return Speaker::LeftSurround;
    case AV_CHAN_BACK_RIGHT:
    case AV_CHAN_SIDE_RIGHT:
        return Speaker::RightSurround;
    default:
        return Speaker::Other;
    }
}

} // namespace

SampleConverter::~SampleConverter() {
    swr_free(&swr);
    av_channel_layout_uninit(&outLayout);
    av_channel_layout_uninit(&inLayout);
}

bool SampleConverter::add(const AVFrame& frame, std::vector<float>& out) {
    // Checked before anything is stored, so an empty or malformed first frame cannot fix the
    // output rate and layout.
    if (frame.nb_samples <= 0 || frame.sample_rate <= 0 || frame.ch_layout.nb_channels <= 0)
        return false;
    if (!started()) {
        // Setting the rate is what makes started() true, so this block runs for one frame only,
        // even if setUp then fails.
        outRate = frame.sample_rate;
        outLayout = LayoutOf(frame);
        for (int i = 0; i < outLayout.nb_channels; ++i)
            outSpeakers.push_back(SpeakerOf(av_channel_layout_channel_from_index(&outLayout, i)));
    }
    if (!setUp(frame))
        return false;
    return convert(frame.extended_data, frame.nb_samples, out);
}

// A converter from the frame's format, rate and layout, unless the one there already is.
bool SampleConverter::setUp(const AVFrame& frame) {
    AVChannelLayout layout = LayoutOf(frame);
    if (swr && frame.format == inFormat && frame.sample_rate == inRate &&
        av_channel_layout_compare(&layout, &inLayout) == 0) {
        // The converter is kept, so this temporary layout is released here; otherwise inLayout
        // takes it over below.
        av_channel_layout_uninit(&layout);
        return true;
    }
    swr_free(&swr);
    av_channel_layout_uninit(&inLayout);
    inLayout = layout;
    inFormat = frame.format;
    inRate = frame.sample_rate;
    if (swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_FLT, outRate, &inLayout,
                            static_cast<AVSampleFormat>(inFormat), inRate, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
        // Leaves swr null, so convert and flush do nothing and the next add tries to build a
        // converter again.
        swr_free(&swr);
        return false;
    }
    return true;
}

bool SampleConverter::convert(const std::uint8_t* const* input, int frames, std::vector<float>& out) {
    if (!swr)
        return false;
    // An upper bound that includes samples held back from earlier calls, so it can exceed the
    // number of frames passed in.
    const int room = swr_get_out_samples(swr, frames);
    if (room < 0)
        return false;
    const std::size_t channels = static_cast<std::size_t>(outLayout.nb_channels);
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(room) * channels);
    // Taken after the resize, which may have moved the buffer.
    auto* target = reinterpret_cast<std::uint8_t*>(out.data() + at);
    const int got = swr_convert(swr, &target, room, const_cast<const std::uint8_t**>(input), frames);
    // Cuts the unused room off again: for stereo with room for 1100 and 1024 converted, out grows
    // by 2200 floats and keeps 2048. On failure it returns to its earlier length.
    out.resize(at + static_cast<std::size_t>(got > 0 ? got : 0) * channels);
    return got >= 0;
}

void SampleConverter::flush(std::vector<float>& out) {
    // Null input with zero frames makes swr_convert drain what it still holds.
    if (swr)
        convert(nullptr, 0, out);
}
