#include "DecoderDouble.h"

#include <string>

std::vector<std::string> DecoderDouble::writes() const {
    std::vector<std::string> out;
    for (const auto& e : log)
        if (e.empty() || e.back() != '?')
            out.push_back(e);
    return out;
}

void DecoderDouble::record(const std::string& op, const std::string& entry) {
    log.push_back(entry);
    if (failing.count(op))
        throw DecoderError(op + " failed");
}

void DecoderDouble::setInputFileName(const std::string& path) {
    record("InputFileName", "InputFileName=" + path);
    inputFileName = path;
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
    record("PlayerStop", "PlayerStop");
}
