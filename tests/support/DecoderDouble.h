// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DecoderControl.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

// A decoder that plays nothing: it records every operation as text ("PlayerRun", "Position=1500",
// "InputFileName=/a.mpg", reads as "Position?" and "Duration?") and throws DecoderError from the operations
// it is told to fail. Its clip length and position are whatever the test sets.
class DecoderDouble : public DecoderControl {
public:
    std::vector<std::string> log;
    std::set<std::string> failing; // operation names, as logged without "=value" or "?"

    std::int32_t duration = 0;
    std::int32_t position = 0;
    bool autoRepeat = false;
    std::int32_t volume = 100;
    std::int16_t mute = 0;
    VideoOutput output = VideoOutput::Television;
    std::string inputFileName;

    // The clip that follows, each time it is set: "none", "hold 300" (margin), "300 /m/b.mpg". Kept apart
    // from the log, so the tests of the handlers see only the calls they make.
    std::vector<std::string> followings;
    std::optional<FollowingClip> following; // what is prepared now
    // Whether it ends a clip itself once its end is prepared (the real decoder does once the length is
    // final); false leaves every end to the progress timer.
    bool endsClips = false;
    DecoderEvents* events = nullptr;

    // The prepared end comes: the clip stands at its cut, then the prepared clip starts there (its length
    // nextDuration) and FollowingStarted is told; or, with nothing to start or failFollowing, CutReached.
    bool failFollowing = false;
    void reachCut(std::int32_t nextDuration);

    // The log without the reads: the commands and writes in order.
    std::vector<std::string> writes() const;
    void clearLog() { log.clear(); }

    void setInputFileName(const std::string& path) override;
    std::string InputFileName() const override { return inputFileName; }
    std::int32_t Duration() override;
    std::int32_t Position() override;
    void setPosition(std::int32_t ms) override;
    bool AutoRepeat() override;
    void setAutoRepeat(bool on) override;
    VideoOutput VideoOutputDevice() const override { return output; }
    void setVideoOutputDevice(VideoOutput device) override;
    void DeviceStartUp() override;
    void DeviceShutDown() override;
    std::int32_t DeviceGetVolume() override;
    void DeviceSetVolume(std::int32_t v) override;
    std::int16_t DeviceGetMute() override;
    void DeviceSetMute(std::int16_t m) override;
    void PlayerRun() override;
    void PlayerPause() override;
    void PlayerStop() override;
    void setFollowing(std::optional<FollowingClip> f) override;
    bool endsClipItself() override { return endsClips && following && !autoRepeat; }
    void setEvents(DecoderEvents* e) override { events = e; }

private:
    void record(const std::string& op, const std::string& entry);
};
