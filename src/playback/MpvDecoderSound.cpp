// SPDX-License-Identifier: GPL-3.0-or-later
// The volume and mute: mpv's own, kept in decoder.state from one run to the next.
#include "MpvDecoder.h"

#include "Log.h"
#include "MpvNames.h"

#include <algorithm>
#include <cmath>

using namespace mpvname;

// The volume and mute this decoder had when it last shut down; they win over decoder.conf.
void MpvDecoder::loadSound() {
    soundFile = ReadDecoderSoundFile(programFolder + std::string(kDecoderStateFile));
    if (!soundFile->mayWrite)
        qCWarning(lcDecoder, "%s cannot be read (%s); it is left alone", soundFile->path.c_str(),
                  soundFile->problem.c_str());
    if (!soundFile->bytes)
        return;
    DeviceSetVolume(soundFile->sound.volume);
    DeviceSetMute(soundFile->sound.mute ? -1 : 0);
}

void MpvDecoder::saveSound() {
    if (!soundFile)
        return;
    try {
        SaveDecoderSound(*soundFile, {DeviceGetVolume(), DeviceGetMute() != 0});
    } catch (const std::exception& e) {
        qCWarning(lcDecoder, "the volume and mute could not be kept: %s", e.what());
    }
    soundFile.reset();
}

std::int32_t MpvDecoder::DeviceGetVolume() {
    double volume = 0;
    if (!handle || mpv_get_property(handle.get(), kVolume, MPV_FORMAT_DOUBLE, &volume) < 0)
        return 0;
    return static_cast<std::int32_t>(std::clamp(std::lround(volume), 0L, 100L));
}

void MpvDecoder::DeviceSetVolume(std::int32_t volume) {
    double value = std::clamp(volume, 0, 100);
    if (handle)
        mpv_set_property(handle.get(), kVolume, MPV_FORMAT_DOUBLE, &value);
}

std::int16_t MpvDecoder::DeviceGetMute() {
    int muted = 0;
    if (!handle || mpv_get_property(handle.get(), kMute, MPV_FORMAT_FLAG, &muted) < 0)
        return 0;
    return muted ? -1 : 0; // the board's true
}

void MpvDecoder::DeviceSetMute(std::int16_t mute) {
    int muted = mute != 0 ? 1 : 0;
    if (handle)
        mpv_set_property(handle.get(), kMute, MPV_FORMAT_FLAG, &muted);
}
