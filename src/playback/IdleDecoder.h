// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DecoderControl.h"

#include <string>

// A decoder that plays nothing and fails nothing: what stands in where there is no decoder to speak of (one
// whose libmpv never came up; a benchmark of the panel's own work).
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
