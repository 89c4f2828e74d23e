// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipAudio.h"

#include "FdInput.h"
#include "SampleConverter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Reads that keep failing where the file does not end: what lies beyond cannot be read.
constexpr int kReadFailuresGivenUp = 100;

struct FormatClose {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CodecFree {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

int Interrupted(void* stop) {
    return (*static_cast<const StopCheck*>(stop))() ? 1 : 0;
}

// A file that names others (a playlist, a list of segments) is not followed: only the clip itself is read.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

// A decoder's float variant where it has one (MPEG audio's): it decodes faster, and the meter takes
// floats anyway.
const AVCodec* DecoderFor(AVCodecID codec) {
    const AVCodec* decoder = avcodec_find_decoder(codec);
    if (!decoder)
        return nullptr;
    const AVCodec* floating = avcodec_find_decoder_by_name((std::string(decoder->name) + "float").c_str());
    return floating && floating->id == codec ? floating : decoder;
}

std::string AvProblem(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

} // namespace

struct ClipAudio::Parts {
    const StopCheck& stop;
    std::string error;
    FdInput input;
    State state = State::Failed;
    std::unique_ptr<AVFormatContext, FormatClose> format; // after input: closed before its reader goes
    std::unique_ptr<AVCodecContext, CodecFree> codec;
    std::unique_ptr<AVPacket, PacketFree> packet{av_packet_alloc()};
    std::unique_ptr<AVFrame, FrameFree> frame{av_frame_alloc()};
    SampleConverter converter;
    int stream = -1;
    bool ended = false;
    int readFailures = 0;

    Parts(const std::string& path, const StopCheck& check) : stop(check), input(path, error) {}
    State open(const std::string& path);
    State findAudio();
    bool readPacket();
    void decode(const AVPacket* packet, std::vector<float>& samples);
};

ClipAudio::ClipAudio(const std::string& path, const StopCheck& stop)
    : parts(std::make_unique<Parts>(path, stop)) {
    if (parts->input.isOpen())
        parts->state = parts->open(path);
}

ClipAudio::~ClipAudio() = default;

ClipAudio::State ClipAudio::Parts::open(const std::string& path) {
    if (!packet || !frame) {
        error = "out of memory";
        return State::Failed;
    }
    AVFormatContext* opened = avformat_alloc_context();
    if (!opened) {
        error = "out of memory";
        return State::Failed;
    }
    opened->pb = input.io();
    opened->flags |= AVFMT_FLAG_CUSTOM_IO;
    opened->interrupt_callback = {&Interrupted, const_cast<StopCheck*>(&stop)};
    opened->io_open = &RefuseNestedOpen;
    // The path only hints at the format; the bytes decide, and are read through our reader alone.
    if (const int failed = avformat_open_input(&opened, path.c_str(), nullptr, nullptr); failed < 0) {
        error = "not a media file FFmpeg can read (" + AvProblem(failed) + ")";
        return stop() ? State::Stopped : State::Failed; // avformat_open_input freed the context
    }
    format.reset(opened);
    if (const int failed = avformat_find_stream_info(opened, nullptr); failed < 0 && stop())
        return State::Stopped;
    return findAudio();
}

// The first audio stream with a decoder; every other stream is left unread.
ClipAudio::State ClipAudio::Parts::findAudio() {
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVStream* candidate = format->streams[i];
        const AVCodec* decoder = DecoderFor(candidate->codecpar->codec_id);
        if (stream < 0 && candidate->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && decoder) {
            codec.reset(avcodec_alloc_context3(decoder));
            if (codec && avcodec_parameters_to_context(codec.get(), candidate->codecpar) >= 0 &&
                avcodec_open2(codec.get(), decoder, nullptr) >= 0) {
                codec->pkt_timebase = candidate->time_base;
                stream = static_cast<int>(i);
                continue;
            }
            codec.reset();
        }
        candidate->discard = AVDISCARD_ALL;
    }
    return stream < 0 ? State::NoAudio : State::Audio;
}

// The next packet of the file, whatever its time stamp; false at its end, or when stopped.
bool ClipAudio::Parts::readPacket() {
    for (;;) {
        if (stop())
            return false;
        const int failed = av_read_frame(format.get(), packet.get());
        if (failed >= 0) {
            readFailures = 0;
            return true;
        }
        if (stop())
            return false;
        if (failed == AVERROR_EOF || avio_feof(format->pb) || ++readFailures > kReadFailuresGivenUp) {
            ended = failed == AVERROR_EOF || avio_feof(format->pb);
            return false;
        }
    }
}

void ClipAudio::Parts::decode(const AVPacket* data, std::vector<float>& samples) {
    if (avcodec_send_packet(codec.get(), data) < 0)
        return; // a damaged packet: the ones after it decode as usual
    while (avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
        converter.add(*frame, samples);
        av_frame_unref(frame.get());
    }
}

bool ClipAudio::next(std::vector<float>& samples) {
    samples.clear();
    if (parts->state != State::Audio || parts->ended)
        return false;
    while (samples.empty()) {
        if (!parts->readPacket()) {
            if (!parts->ended)
                return false;
            parts->decode(nullptr, samples); // what the decoder holds back
            parts->converter.flush(samples);
            return !samples.empty();
        }
        if (parts->packet->stream_index == parts->stream)
            parts->decode(parts->packet.get(), samples);
        av_packet_unref(parts->packet.get());
    }
    return true;
}

ClipAudio::State ClipAudio::state() const {
    return parts->state;
}

const std::string& ClipAudio::error() const {
    return parts->error;
}

FileStamp ClipAudio::stamp() const {
    return parts->input.stamp();
}

bool ClipAudio::ended() const {
    return parts->ended;
}

int ClipAudio::rate() const {
    return parts->converter.rate();
}

const std::vector<Speaker>& ClipAudio::speakers() const {
    return parts->converter.speakers();
}
