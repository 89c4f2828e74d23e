// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderDouble.h"

#include <stdexcept>
#include <string>
#include <utility>

// Stands in for the decoder in tests: it plays nothing, but keeps plain values and a log of the
// calls made on it. Property and device calls pass through record(), which may throw, and the
// setters store their value only afterwards. Clips prepared with setFollowing() have a history of
// their own, and reachCut() acts out the moment such a clip is due. Entries for reads end in '?',
// which is how writes() leaves them out.
std::vector<std::string> DecoderDouble::writes() const {
    std::vector<std::string> out;
    for (const auto& e : log)
        if (e.empty() || e.back() != '?')
            out.push_back(e);
    return out;
}

// Logs before throwing, so a refused call still shows. Reading and writing share one name: a
// failing "Position" refuses both.
void DecoderDouble::record(const std::string& op, const std::string& entry) {
    log.push_back(entry);
    if (failing.count(op))
        throw DecoderError(op + " failed");
}

void DecoderDouble::setInputFileName(const std::string& path) {
    record("InputFileName", "InputFileName=" + path);
    inputFileName = path;
    following.reset(); // a new clip
}

std::int32_t DecoderDouble::Duration() {
    record("Duration", "Duration?");
    return duration;
}

std::int32_t DecoderDouble::Position() {
    record("Position", "Position?");
    return position;
}

void DecoderDouble::setPosition(std::int32_t ms) {
    record("Position", "Position=" + std::to_string(ms));
    position = ms;
}

bool DecoderDouble::AutoRepeat() {
    record("AutoRepeat", "AutoRepeat?");
    return autoRepeat;
}

void DecoderDouble::setAutoRepeat(bool on) {
    record("AutoRepeat", std::string("AutoRepeat=") + (on ? "1" : "0"));
    autoRepeat = on;
}

void DecoderDouble::setVideoOutputDevice(VideoOutput device) {
    record("VideoOutputDevice", "VideoOutputDevice=" + std::to_string(static_cast<int>(device)));
    output = device;
}

void DecoderDouble::DeviceStartUp() {
    record("DeviceStartUp", "DeviceStartUp");
}
void DecoderDouble::DeviceShutDown() {
    record("DeviceShutDown", "DeviceShutDown");
}

std::int32_t DecoderDouble::DeviceGetVolume() {
    record("DeviceGetVolume", "DeviceGetVolume?");
    return volume;
}

void DecoderDouble::DeviceSetVolume(std::int32_t v) {
    record("DeviceSetVolume", "DeviceSetVolume=" + std::to_string(v));
    volume = v;
}

std::int16_t DecoderDouble::DeviceGetMute() {
    record("DeviceGetMute", "DeviceGetMute?");
    return mute;
}

void DecoderDouble::DeviceSetMute(std::int16_t m) {
    record("DeviceSetMute", "DeviceSetMute=" + std::to_string(m));
    mute = m;
}

void DecoderDouble::PlayerRun() {
    record("PlayerRun", "PlayerRun");
}
void DecoderDouble::PlayerPause() {
    record("PlayerPause", "PlayerPause");
}
void DecoderDouble::PlayerStop() {
    // Cleared before record(), so even a refused stop drops the prepared clip.
    following.reset();
    record("PlayerStop", "PlayerStop");
}

// Noted as "none", "hold 500" for a margin without a path, or "500 /a.avi".
void DecoderDouble::setFollowing(std::optional<FollowingClip> f) {
    following = f;
    if (!f)
        followings.push_back("none");
    else if (f->path.empty())
        followings.push_back("hold " + std::to_string(f->marginMs));
    else
        followings.push_back(std::to_string(f->marginMs) + " " + f->path);
}

void DecoderDouble::reachCut(std::int32_t nextDuration) {
    if (!following || !events)
        throw std::logic_error("no end was prepared");
    // With a duration of 10000 and a margin of 3000, the cut is at 7000.
    position = duration - following->marginMs;
    // Emptied before the event, so a clip that the handler prepares is not wiped out.
    const FollowingClip reached = *std::exchange(following, std::nullopt);
    if (reached.path.empty() || failFollowing) {
        events->CutReached();
        return;
    }
    // The new clip's state is in place before the event, so the handler already sees it.
    inputFileName = reached.path;
    duration = nextDuration;
    position = 0;
    events->FollowingStarted();
}
