// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MpvDecoder.h"

// The real decoder behind the panel's interface, every operation passed on as it is: the base of a
// benchmark's decoder that watches or changes one of them.
class ForwardingDecoder : public DecoderControl {
public:
    // Keeps a reference, not a copy, so the MpvDecoder must outlive this object. The forwarding
    // holds no state of its own: what a getter returns is whatever the real decoder says at that
    // moment.
    explicit ForwardingDecoder(MpvDecoder& real) : mpv(real) {}

    void setInputFileName(const std::string& path) override { mpv.setInputFileName(path); }
    std::string InputFileName() const override { return mpv.InputFileName(); }
    std::int32_t Duration() override { return mpv.Duration(); }
    std::int32_t Position() override { return mpv.Position(); }
    void setPosition(std::int32_t ms) override { mpv.setPosition(ms); }
    bool AutoRepeat() override { return mpv.AutoRepeat(); }
    void setAutoRepeat(bool on) override { mpv.setAutoRepeat(on); }
    VideoOutput VideoOutputDevice() const override { return mpv.VideoOutputDevice(); }
    void setVideoOutputDevice(VideoOutput device) override { mpv.setVideoOutputDevice(device); }
    void DeviceStartUp() override { mpv.DeviceStartUp(); }
    void DeviceShutDown() override { mpv.DeviceShutDown(); }
    std::int32_t DeviceGetVolume() override { return mpv.DeviceGetVolume(); }
    void DeviceSetVolume(std::int32_t volume) override { mpv.DeviceSetVolume(volume); }
    std::int16_t DeviceGetMute() override { return mpv.DeviceGetMute(); }
    void DeviceSetMute(std::int16_t mute) override { mpv.DeviceSetMute(mute); }
    void PlayerRun() override { mpv.PlayerRun(); }
    void PlayerPause() override { mpv.PlayerPause(); }
    void PlayerStop() override { mpv.PlayerStop(); }
    // A benchmark that overrides one operation sees the calls made through DecoderControl; calls
    // MpvDecoder makes on itself do not come back through here.
    void setFollowing(std::optional<FollowingClip> following) override { mpv.setFollowing(following); }
    bool endsClipItself() override { return mpv.endsClipItself(); }
    // The receiver goes straight to the real decoder, so its events bypass this object. A derived
    // class that wants to see them has to override this and register a receiver of its own.
    void setEvents(DecoderEvents* events) override { mpv.setEvents(events); }

protected:
    // Open to derived classes so that an override can still reach the real operation.
    MpvDecoder& mpv;
};
