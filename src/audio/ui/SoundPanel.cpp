// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundPanel.h"

#include "DecoderControl.h"

#include <QLabel>
#include <QSlider>
#include <algorithm>

SoundPanel::SoundPanel(DecoderControl& d, SoundControls controls) : decoder(d), ui(controls) {}

void SoundPanel::VolumeChange() {
    const int position = ui.Volume->value();
    decoder.DeviceSetVolume(VolumeForPosition(position));
    ui.imgVolume->resize(VolumeBarWidth(position), ui.imgVolume->height());
}

void SoundPanel::BtMuteClick() {
    const bool muted = decoder.DeviceGetMute() != 0;
    const std::int16_t next = muted ? 0 : -1;
    ui.imgMute->setVisible(!muted);
    decoder.DeviceSetMute(next);
}

void SoundPanel::ShowDecoderSound() {
    // Held within the slider's range before it is set, so that no decoder's answer can overflow the sum.
    const std::int64_t volume = decoder.DeviceGetVolume();
    ui.Volume->setValue(static_cast<int>(std::clamp<std::int64_t>(100 - volume, 0, 100)));
    VolumeChange();
    ui.imgMute->setVisible(decoder.DeviceGetMute() != 0);
}
