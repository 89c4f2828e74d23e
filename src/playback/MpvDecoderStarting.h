// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DecoderControl.h"
#include "MpvCore.h"

#include <functional>
#include <future>
#include <memory>
#include <string>

class MpvDecoder;

// The mpv decoder while its core comes up on a thread of its own. mpv's start takes about as long as the
// panel takes to build, so the two go on side by side: the first call that needs the decoder waits for the
// core and makes the decoder on it, on the calling (GUI) thread, where it then stays.
//
// A core that could not come up leaves a decoder that does nothing: calls are ignored and answer what an
// idle decoder would (0, off, no clip), so start-up runs to its end without an error box for each step, and
// the program reports failure() once and ends.
class MpvDecoderStarting final : public DecoderControl {
public:
    using CoreMaker = std::function<MpvHandle()>;
    // Begins making the core at once. The numeric locale must be "C" already (see MakeMpvCore).
    explicit MpvDecoderStarting(std::string programFolder, CoreMaker makeCore = MakeMpvCore);
    ~MpvDecoderStarting() override;
    MpvDecoderStarting(const MpvDecoderStarting&) = delete;
    MpvDecoderStarting& operator=(const MpvDecoderStarting&) = delete;

    // Waits for the core; the decoder, or nullptr when the core could not come up.
    MpvDecoder* decoder();
    // Why the core could not come up; empty while it could.
    std::string failure();

    void setInputFileName(const std::string& path) override { target().setInputFileName(path); }
    std::string InputFileName() const override { return target().InputFileName(); }
    std::int32_t Duration() override { return target().Duration(); }
    std::int32_t Position() override { return target().Position(); }
    void setPosition(std::int32_t ms) override { target().setPosition(ms); }
    bool AutoRepeat() override { return target().AutoRepeat(); }
    void setAutoRepeat(bool on) override { target().setAutoRepeat(on); }
    VideoOutput VideoOutputDevice() const override { return target().VideoOutputDevice(); }
    void setVideoOutputDevice(VideoOutput device) override { target().setVideoOutputDevice(device); }
    void DeviceStartUp() override { target().DeviceStartUp(); }
    void DeviceShutDown() override { target().DeviceShutDown(); }
    std::int32_t DeviceGetVolume() override { return target().DeviceGetVolume(); }
    void DeviceSetVolume(std::int32_t volume) override { target().DeviceSetVolume(volume); }
    std::int16_t DeviceGetMute() override { return target().DeviceGetMute(); }
    void DeviceSetMute(std::int16_t mute) override { target().DeviceSetMute(mute); }
    void PlayerRun() override { target().PlayerRun(); }
    void PlayerPause() override { target().PlayerPause(); }
    void PlayerStop() override { target().PlayerStop(); }
    void setFollowing(std::optional<FollowingClip> next) override { target().setFollowing(std::move(next)); }
    bool endsClipItself() override { return target().endsClipItself(); }
    // Kept until the decoder is made, if it is not yet: the panel sets it while it is being built.
    void setEvents(DecoderEvents* receiver) override;

private:
    DecoderControl& target() const;

    std::string programFolder;
    mutable std::future<MpvHandle> core;
    mutable std::unique_ptr<DecoderControl> made; // the decoder, or the idle stand-in once the core failed
    mutable MpvDecoder* mpv = nullptr;
    mutable std::string failed;
    mutable DecoderEvents* events = nullptr;
};
