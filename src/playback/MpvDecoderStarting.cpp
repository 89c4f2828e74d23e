// SPDX-License-Identifier: GPL-3.0-or-later
#include "MpvDecoderStarting.h"

#include "MpvDecoder.h"

namespace {

// What stands in for a decoder whose core never came up: nothing plays, nothing fails again.
class IdleDecoder final : public DecoderControl {
public:
    void setInputFileName(const std::string& path) override { name = path; }
    std::string InputFileName() const override { return name; }
    std::int32_t Duration() override { return 0; }
    std::int32_t Position() override { return 0; }
    void setPosition(std::int32_t) override {}
    bool AutoRepeat() override { return false; }
    void setAutoRepeat(bool) override {}
    VideoOutput VideoOutputDevice() const override { return output; }
    void setVideoOutputDevice(VideoOutput device) override { output = device; }
    void DeviceStartUp() override {}
    void DeviceShutDown() override {}
    std::int32_t DeviceGetVolume() override { return 0; }
    void DeviceSetVolume(std::int32_t) override {}
    std::int16_t DeviceGetMute() override { return 0; }
    void DeviceSetMute(std::int16_t) override {}
    void PlayerRun() override {}
    void PlayerPause() override {}
    void PlayerStop() override {}
    void setFollowing(std::optional<FollowingClip>) override {}
    bool endsClipItself() override { return false; }
    void setEvents(DecoderEvents*) override {}

private:
    std::string name;
    VideoOutput output = VideoOutput::Television;
};

} // namespace

MpvDecoderStarting::MpvDecoderStarting(std::string folder, CoreMaker makeCore)
    : programFolder(std::move(folder)), core(std::async(std::launch::async, std::move(makeCore))) {}

// The core's thread is joined by the future; a core nobody took goes with it.
MpvDecoderStarting::~MpvDecoderStarting() = default;

DecoderControl& MpvDecoderStarting::target() const {
    if (made)
        return *made;
    try {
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
    target();
    return mpv;
}

std::string MpvDecoderStarting::failure() {
    target();
    return failed;
}
